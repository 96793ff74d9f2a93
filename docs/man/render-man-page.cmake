# Turns one scdoc page into a gzipped man page, with the operation names asked of the built
# fieldtidy-clean, so the page lists exactly the operations of the build it ships with.
#   cmake -DSOURCE=page.1.scd -DOUTPUT=page.1.gz -DCLEAN=fieldtidy-clean -DSCDOC=scdoc
#         -DVERSION=x.y.z -DWORK_DIR=dir -P render-man-page.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE OUTPUT CLEAN SCDOC VERSION WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "render-man-page.cmake: ${var} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY "${WORK_DIR}/config" "${WORK_DIR}/data")
# A private settings home, so the build never touches the builder's own settings; no leak check
# when the runner is a sanitizer build.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "XDG_CONFIG_HOME=${WORK_DIR}/config" "XDG_DATA_HOME=${WORK_DIR}/data"
          "ASAN_OPTIONS=detect_leaks=0" "${CLEAN}" --list-operations
  OUTPUT_VARIABLE names
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR names STREQUAL "")
  message(FATAL_ERROR "${CLEAN} --list-operations failed (${status}): ${errors}")
endif()

# One list item per name; scdoc's own markup characters are escaped.
string(REGEX REPLACE "\n$" "" names "${names}")
string(REPLACE "\\" "\\\\" names "${names}")
string(REPLACE "*" "\\*" names "${names}")
string(REPLACE "_" "\\_" names "${names}")
string(REPLACE "\n" "\n- " items "${names}")
set(items "- ${items}")

file(READ "${SOURCE}" page)
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@OPERATIONS@" "${items}" page "${page}")
get_filename_component(name "${OUTPUT}" NAME)
string(REGEX REPLACE "\\.gz$" "" roff_name "${name}")
file(WRITE "${WORK_DIR}/${roff_name}.scd" "${page}")

execute_process(
  COMMAND "${SCDOC}"
  INPUT_FILE "${WORK_DIR}/${roff_name}.scd"
  OUTPUT_FILE "${WORK_DIR}/${roff_name}"
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scdoc failed on ${SOURCE}: ${errors}")
endif()
# -n: no name or time stamp in the archive, so the same page gives the same bytes.
execute_process(
  COMMAND gzip -9 -n -c "${WORK_DIR}/${roff_name}"
  OUTPUT_FILE "${OUTPUT}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${WORK_DIR}/${roff_name}")
endif()
