# Fails unless README shows the text of EXAMPLE, whole, as one C++ block.
#
#   cmake -DREADME=README.md -DEXAMPLE=host_example.cpp -P check_readme_example.cmake
cmake_minimum_required(VERSION 3.16)

file(READ ${README} readme)
file(READ ${EXAMPLE} example)
string(FIND "${readme}" "```cpp\n${example}```\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} does not show ${EXAMPLE} as it is: "
                      "copy the file into the README's ```cpp block")
endif()
