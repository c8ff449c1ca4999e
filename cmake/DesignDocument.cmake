# The built-in design document's chunk table is generated at build time from
# the readable description in tools/design_document.
add_executable(velq_design_document_gen
  "${CMAKE_SOURCE_DIR}/tools/design_document/DesignDocumentGen.cpp"
  "${CMAKE_SOURCE_DIR}/tools/design_document/DesignDescription.cpp"
  "${CMAKE_SOURCE_DIR}/tools/design_document/DesignXml.cpp")
target_link_libraries(velq_design_document_gen PRIVATE velq_build_flags)

set(_design_table "${CMAKE_BINARY_DIR}/generated/core/HEXFILETOLOAD_HASH.cpp")
add_custom_command(
  OUTPUT "${_design_table}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated/core"
  COMMAND velq_design_document_gen "${_design_table}"
  DEPENDS velq_design_document_gen
  COMMENT "Generating the built-in design document"
  VERBATIM)
target_sources(velq_core PRIVATE "${_design_table}")
