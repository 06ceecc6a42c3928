# Writes a manual page with the project's version in its title line: the
# source field of ".TH NAME SECTION DATE Quorvex ..." becomes
# "Quorvex VERSION", which man shows at the foot of every page. The pages in
# man/ carry no version of their own, so that it is set in one place.
#   cmake -DIN=page -DOUT=page -DVERSION=x.y.z -P man_version.cmake
file(READ ${IN} page)
string(REGEX REPLACE "(\n?\\.TH [^ \n]+ [0-9]+ [^ \n]+ )Quorvex " "\\1\"Quorvex ${VERSION}\" " stamped "${page}")
if(stamped STREQUAL page)
  message(FATAL_ERROR "${IN}: no .TH line with the source field Quorvex")
endif()
file(WRITE ${OUT} "${stamped}")
