# Puts the page together: tessvar.js is the modules' JavaScript, their
# WebAssembly as base64 text (tessvar_wasm, compiled once by the interface)
# and the interface over them; tessvar.html holds it, the style and the
# page's own script inline (with the meanings of the tools' messages, from
# docs/messages.txt), so that one file works from disk and asks the
# network for nothing.
#   cmake -DTOOLS=a.js,b.js,... -DNODE=node -DSOURCE=web -DOUT=build -DVERSION=x -P assemble.cmake
string(REPLACE "," ";" tools "${TOOLS}")
set(tessvar_js "")
set(wasm_entries "")
foreach(tool_js IN LISTS tools)
  get_filename_component(name ${tool_js} NAME_WE)
  get_filename_component(dir ${tool_js} DIRECTORY)
  file(READ ${tool_js} glue)
  string(APPEND tessvar_js "${glue}\n")
  execute_process(
    COMMAND ${NODE} -e "process.stdout.write(require('fs').readFileSync(process.argv[1]).toString('base64'))"
            ${dir}/${name}.wasm
    OUTPUT_VARIABLE base64 RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read ${dir}/${name}.wasm")
  endif()
  string(APPEND wasm_entries "  ${name}: '${base64}',\n")
endforeach()
file(READ ${SOURCE}/api.js api_js)
string(APPEND tessvar_js "const tessvar_wasm = {\n${wasm_entries}};\n${api_js}")
file(WRITE ${OUT}/tessvar.js "${tessvar_js}")

file(READ ${SOURCE}/page.html page)
file(READ ${SOURCE}/page.css style)
file(READ ${SOURCE}/page.js page_js)
execute_process(COMMAND ${NODE} ${SOURCE}/message_table.js ${SOURCE}/../docs/messages.txt
  OUTPUT_VARIABLE messages_js RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the messages' meanings from docs/messages.txt")
endif()
# A script inside the page must not close its own element early.
set(script "${tessvar_js}\n${messages_js}\n${page_js}")
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "<!--VERSION-->" "${VERSION}" page "${page}")
string(REPLACE "/*STYLE*/" "${style}" page "${page}")
string(REPLACE "/*SCRIPT*/" "${script}" page "${page}")
file(WRITE ${OUT}/tessvar.html "${page}")
