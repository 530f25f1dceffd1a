# Writes the man page from the program's own --help text, so the two never differ.
# Run as: cmake -DPROGRAM=<exe> -DVERSION=<v> -DDATE=<yyyy-mm-dd> -DOUTPUT=<file> -P ManPage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
# roff reads a leading "." or "'" and every "\" as its own.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
file(WRITE ${OUTPUT}
    ".TH MORVATH-AID 6 \"${DATE}\" \"morvath-aid ${VERSION}\" \"Games\"\n"
    ".SH NAME\n"
    "morvath-aid \\- 网页炮弹游戏的登录与瞄准助手\n"
    ".SH SYNOPSIS\n"
    ".B morvath-aid\n"
    "[\\fB\\-\\-start\\-page\\fR \\fIURL\\fR] [\\fB\\-\\-account\\-host\\fR \\fIHOST\\fR[:\\fIPORT\\fR]] "
    "[\\fB\\-\\-portal\\-host\\fR \\fIHOST\\fR[:\\fIPORT\\fR]]\n"
    ".br\n"
    ".B morvath-aid \\-\\-forget\n"
    ".br\n"
    ".B morvath-aid \\-\\-help\n"
    "|\n"
    ".B \\-\\-version\n"
    ".SH DESCRIPTION\n"
    "The text of \\fBmorvath-aid \\-\\-help\\fR:\n"
    ".PP\n"
    ".nf\n"
    "${help}"
    ".fi\n")
