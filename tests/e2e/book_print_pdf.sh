#!/usr/bin/env bash
# A book prints on a printer that takes PDF and nothing else: a private CUPS server (cups.bash)
# whose default printer has cups-filters' generic PDF PPD, so the book's text job goes through
# texttopdf and the printer's device file gets a PDF. P (the 24 lines on the screen) and Alt-P
# (the chapter's 30) each make a PDF of one page, one for the job's one form feed, holding the
# lines as the reader shows them, "América" of a chapter written in code page 437 too, read
# back with pdftotext. With TOMEWISE_PRINTER naming a file, P writes the raw CP437 bytes there
# and CUPS gets nothing.
source "$(dirname "$0")/lib.bash" || exit 1
source "$TW_E2E_DIR/cups.bash"
tw_work_dir
command -v pdftotext > /dev/null || tw_fail "pdftotext is not installed (poppler-utils)"
# The server runs its filters as another user, who cannot enter the work directory: it gets a
# new temporary directory of its own, which it removes when it stops.
tw_cups_start > /dev/null
tw_cups_pdf_printer > /dev/null

# A chapter as DOS wrote it: CP437, so "\x82" is the e of America. pdf_text.py reads back
# neither an apostrophe, a closing parenthesis nor an equals sign: the text has none.
{
  printf 'The |lamp| lights `Am\x82rica`, 1492\r\n'
  for i in $(seq 2 30); do printf 'line %d of the chapter\r\n' "$i"; done
} > "$work/america.txt"
expected() {
  printf 'The lamp lights Am\xc3\xa9rica, 1492\n'
  for i in $(seq 2 "$1"); do printf 'line %d of the chapter\n' "$i"; done
  printf '\f'
}
expected 24 > "$work/screen.expected"
expected 30 > "$work/chapter.expected"
tw_make_book print.exe "Print Book" america.txt

# The text of a printed PDF, its trailing blanks gone, and its number of pages.
pdf_text() { python3 "$TW_E2E_DIR/pdf_text.py" "$1" | sed 's/ *$//'; }
pdf_pages() { pdfinfo "$1" 2> /dev/null | awk '$1 == "Pages:" {print $2}'; }
# Takes the PDF of the job just printed from the device file, which each job appends to.
take_pdf() {
  tw_cups_wait_jobs "$1"
  mv "$TW_CUPS_DEVICE" "$work/$2"
}

tw_start "cd $work && CUPS_SERVER=$CUPS_SERVER ./print.exe; echo EXIT=\$?"
tw_wait_for "Top= 1/30"
tw_keys p
take_pdf 1 screen.pdf
tw_keys M-p
take_pdf 2 chapter.pdf
tw_keys q
tw_wait_for "EXIT=0"
grep -qx '[0-9]* text/plain Tomewise' <(head -1 "$TW_CUPS_JOBS") || tw_fail "the job was not text: $(cat "$TW_CUPS_JOBS")"
for job in screen chapter; do
  # The generic PDF printer's PPD puts a PJL header before the PDF.
  grep -qa '^%PDF-' "$work/$job.pdf" || tw_fail "the $job job did not reach the printer as a PDF"
  [ "$(pdf_pages "$work/$job.pdf")" = 1 ] || tw_fail "the $job job printed $(pdf_pages "$work/$job.pdf") pages, not 1"
  pdf_text "$work/$job.pdf" > "$work/$job.text"
  cmp -s "$work/$job.text" "$work/$job.expected" ||
    tw_fail "the $job job's PDF holds: $(cat "$work/$job.text")"
done

# A printer device named by the setting: the raw bytes, CP437 and CR LF, the form feed and a
# line end; CUPS is not asked.
printf 'The lamp lights Am\x82rica, 1492\r\n' > "$work/raw.expected"
for i in $(seq 2 24); do printf 'line %d of the chapter\r\n' "$i"; done >> "$work/raw.expected"
printf '\f\r\n' >> "$work/raw.expected"
tw_start "cd $work && CUPS_SERVER=$CUPS_SERVER TOMEWISE_PRINTER=$work/raw.prn ./print.exe; echo EXIT=\$?"
tw_wait_for "Top= 1/30"
tw_keys p
tw_wait_until "the raw job in raw.prn" cmp -s "$work/raw.prn" "$work/raw.expected"
tw_keys q
tw_wait_for "EXIT=0"
[ "$(timeout 10 lpstat -h "$CUPS_SERVER" -W all -o | wc -l)" = 2 ] || tw_fail "CUPS got a job from the raw printer"
echo ok
