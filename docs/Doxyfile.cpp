# The C++ interface's pages (build/docs/html/cpp), after docs/Doxyfile: the
# same settings, linked to the C reference through its tag file.  Its
# members are described where they need it; parameters are not each
# documented, so those two warnings are off here (any other still fails).
@INCLUDE               = docs/Doxyfile
PROJECT_BRIEF          = "C++ interface: zymwlan.hpp"
INPUT                  = include/zymwlan.hpp
FILE_PATTERNS          = *.hpp
STRIP_FROM_PATH        = include
HTML_OUTPUT            = html/cpp
OPTIMIZE_OUTPUT_FOR_C  = NO
EXCLUDE_SYMBOLS        = zymwlan::detail zymwlan::detail::* std
WARN_IF_UNDOCUMENTED   = NO
WARN_NO_PARAMDOC       = NO
WARN_IF_INCOMPLETE_DOC = NO
TAGFILES               = build/docs/zymwlanapi.tag=..
