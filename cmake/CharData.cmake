# The character tables of fstb::txt::unicode::CharData are generated at build
# time from the Unicode Character Database (Debian package unicode-data).
find_file(VELQ_UNICODE_DATA UnicodeData.txt
  PATHS /usr/share/unicode /usr/share/unicode-data
  NO_DEFAULT_PATH)
if(NOT VELQ_UNICODE_DATA)
  message(FATAL_ERROR "UnicodeData.txt not found: install the unicode-data package or set VELQ_UNICODE_DATA")
endif()

add_executable(velq_unicode_table_gen "${CMAKE_SOURCE_DIR}/tools/unicode_tables/UnicodeTableGen.cpp")
target_include_directories(velq_unicode_table_gen PRIVATE "${CMAKE_SOURCE_DIR}/dsp")
target_link_libraries(velq_unicode_table_gen PRIVATE velq_build_flags)

set(_chardata_tables "${CMAKE_BINARY_DIR}/generated/fstb/txt/unicode/CharDataTables.cpp")
add_custom_command(
  OUTPUT "${_chardata_tables}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated/fstb/txt/unicode"
  COMMAND velq_unicode_table_gen "${VELQ_UNICODE_DATA}" "${_chardata_tables}"
  DEPENDS velq_unicode_table_gen "${VELQ_UNICODE_DATA}"
  COMMENT "Generating the Unicode character tables"
  VERBATIM)
target_sources(velq_dsp PRIVATE "${_chardata_tables}")
