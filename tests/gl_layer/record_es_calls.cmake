# Writes OUTPUT, the linker's --wrap option for every OpenGL ES function that LIBRARY (the GL
# layer) calls, one a line, so that each of them reaches the test program's recording wrapper.
# An ES call the layer gains without a wrapper then fails the test program's link, and so does a
# wrapper of a call it no longer makes.
execute_process(COMMAND ${NM} --undefined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
# The layer's own entry points are GlLayer...; every gl... it needs is OpenGL ES's.
string(REGEX MATCHALL "(^|\n)gl[A-Z][A-Za-z0-9]*" names "${symbols}")
list(TRANSFORM names STRIP)
list(REMOVE_DUPLICATES names)
list(SORT names)
list(TRANSFORM names PREPEND "--wrap=")
list(JOIN names "\n" options)
file(WRITE ${OUTPUT} "${options}\n")
