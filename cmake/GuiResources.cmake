# The editor's pictures are the project's own: a small program draws each
# one at build time and juce_add_binary_data compiles the PNG files into
# the velq_gui library (namespace BinaryData, header Gui_Resources.h).
add_executable(velq_tool_strip_gen "${CMAKE_SOURCE_DIR}/tools/tool_strip/ToolStripGen.cpp")
target_link_libraries(velq_tool_strip_gen PRIVATE velq_juce_gui velq_build_flags)

set(_gui_resource_dir "${CMAKE_BINARY_DIR}/generated/resources")
set(_tool_strip "${_gui_resource_dir}/resource_TAVO_SG_EDITOR_BUTTON_alltools.png")
add_custom_command(
  OUTPUT "${_tool_strip}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_gui_resource_dir}"
  COMMAND velq_tool_strip_gen "${_tool_strip}"
  DEPENDS velq_tool_strip_gen
  COMMENT "Drawing the tool picture strip"
  VERBATIM)

# juce_add_binary_data wants its files to exist when CMake configures: an
# empty stand-in is left there until the build draws the real picture.
if(NOT EXISTS "${_tool_strip}")
  file(MAKE_DIRECTORY "${_gui_resource_dir}")
  file(TOUCH "${_tool_strip}")
endif()
juce_add_binary_data(velq_gui_resources
  NAMESPACE BinaryData
  HEADER_NAME Gui_Resources.h
  SOURCES "${_tool_strip}")
# The embedding step only watches its file list: it also has to run again
# whenever a picture is drawn anew.
add_custom_command(
  OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_velq_gui_resources/JuceLibraryCode/BinaryData1.cpp"
  APPEND
  DEPENDS "${_tool_strip}")
target_link_libraries(velq_gui PUBLIC velq_gui_resources)
