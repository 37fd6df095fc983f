# Writes the source of the terminal descriptions the programs carry (built_in_terminals.h): each
# named terminfo entry as this machine's terminfo has it, written out whole by infocmp (its
# extended capabilities too: the keys with modifiers, the mouse's report format) and compiled
# again on its own by tic, as a byte array.
#
#   cmake -DINFOCMP=infocmp -DTIC=tic -DNAMES=xterm,vt100 -DWORK=dir -DOUTPUT=file.cc -P THIS
string(REPLACE "," ";" names "${NAMES}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

set(arrays "")
set(table "")
foreach(name ${names})
  string(MAKE_C_IDENTIFIER "k_${name}" array)
  execute_process(COMMAND ${INFOCMP} -x ${name}
    OUTPUT_FILE ${WORK}/${name}.src RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "infocmp does not know the terminal ${name}: ${error}"
      "(its entry comes with Debian's ncurses-base)")
  endif()
  execute_process(COMMAND ${TIC} -x -o ${WORK}/compiled ${WORK}/${name}.src
    RESULT_VARIABLE status ERROR_VARIABLE error)
  string(SUBSTRING ${name} 0 1 letter)
  set(entry ${WORK}/compiled/${letter}/${name})
  if(NOT status EQUAL 0 OR NOT EXISTS ${entry})
    message(FATAL_ERROR "tic did not compile the terminal ${name}: ${error}")
  endif()
  file(READ ${entry} bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "constexpr unsigned char ${array}[] = {\n    ${bytes}};\n")
  string(APPEND table "    {\"${name}\", ${array}},\n")
endforeach()

file(WRITE ${OUTPUT}
  "// Made by src/platform/built_in_terminals.cmake from the build machine's terminfo.\n"
  "#include \"platform/built_in_terminals.h\"\n\n"
  "namespace tw::platform {\nnamespace {\n\n"
  "${arrays}\n"
  "constexpr BuiltInTerminal kTerminals[] = {\n${table}};\n\n"
  "}  // namespace\n\n"
  "std::span<const BuiltInTerminal> BuiltInTerminals() { return kTerminals; }\n\n"
  "}  // namespace tw::platform\n")
