# Writes a manual page with the build's version and day in its title line:
# ".TH NAME SECTION DATE Quorvex ..." gets the day of the commit built as
# DATE and "Quorvex VERSION" as its source field, which man shows at the foot
# of every page. The pages in man/ carry neither ("DATE" and a bare
# "Quorvex"), so that both follow the release.
#   cmake -DIN=page -DOUT=page -DVERSION=x.y.z -DDATE=yyyy-mm-dd -P man_version.cmake
file(READ ${IN} page)
string(REGEX REPLACE "(\n?\\.TH [^ \n]+ [0-9]+ )[^ \n]+ Quorvex " "\\1${DATE} \"Quorvex ${VERSION}\" " stamped "${page}")
if(stamped STREQUAL page)
  message(FATAL_ERROR "${IN}: no .TH line with the source field Quorvex")
endif()
file(WRITE ${OUT} "${stamped}")
