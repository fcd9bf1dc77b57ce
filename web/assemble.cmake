# Puts the page together: tessvar.js is the three modules (the WebAssembly inside
# each) and the interface over them; tessvar.html holds it, the style and the
# page's own script inline, so that one file works from disk and asks the
# network for nothing.
file(READ ${MORBEL} morbel_js)
file(READ ${QUOR} quor_js)
file(READ ${TESSVAR} tessvar_tool_js)
file(READ ${SOURCE}/api.js api_js)
set(tessvar_js "${morbel_js}\n${quor_js}\n${tessvar_tool_js}\n${api_js}")
file(WRITE ${OUT}/tessvar.js "${tessvar_js}")

file(READ ${SOURCE}/page.html page)
file(READ ${SOURCE}/page.css style)
file(READ ${SOURCE}/page.js page_js)
# A script inside the page must not close its own element early.
set(script "${tessvar_js}\n${page_js}")
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "<!--VERSION-->" "${VERSION}" page "${page}")
string(REPLACE "/*STYLE*/" "${style}" page "${page}")
string(REPLACE "/*SCRIPT*/" "${script}" page "${page}")
file(WRITE ${OUT}/tessvar.html "${page}")
