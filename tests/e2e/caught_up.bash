# Run last on a tmux pane's command line (lib.bash's tw_start puts it there): ends once tmux has
# read and drawn everything written to the terminal before it, or after SECONDS ($1) without.
# tmux throws away what a pane's program wrote but tmux had not yet read when the program ended,
# so a command line that ends right after its last output may lose it. tmux answers a device
# status request in order with the output before it, so its answer ("ESC [ 0 n") on the
# terminal's input comes once all that is on the pane.
# The answer is neither echoed nor held for a whole line; keys that came before it are read
# and dropped.
stty -echo -icanon min 1 time 0 2>/dev/null || exit 0
printf '\033[5n'
seen=""
while IFS= read -r -d n -t "${1:-45}" part; do
  seen+="${part}n"
  [[ $seen == *$'\033[0n' ]] && exit 0
done
exit 0
