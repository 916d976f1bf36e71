# Front end: pure progress and install rules (both configurations), the
# install environment, the windows and the installer program (Windows only).
add_library(qv_app_core STATIC InstallProgress.cpp InstallRules.cpp UiLanguage.cpp UiText.cpp UiTextZh.cpp UiTextEn.cpp
            RunOptions.cpp RunLogHeader.cpp RunMode.cpp)
target_include_directories(qv_app_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(qv_app_core PUBLIC qv_settings)

if(QV_WIN32)
  add_library(qv_app_env STATIC InstallEnvironment.cpp NetworkCheckThread.cpp)
  target_link_libraries(qv_app_env PUBLIC qv_app_core qv_utils shlwapi shell32)

  # The window language: texts and font face for the toolkit.
  add_library(qv_app_ui STATIC UiSetup.cpp)
  target_link_libraries(qv_app_ui PUBLIC qv_app_core qv_ui gdi32 user32)

  add_library(qv_app STATIC MainWnd.cpp MessageBoxWnd.cpp Prompts.cpp ProxyPrompt.cpp LibrarySearch.cpp HttpLibrary.cpp
              InstallSession.cpp UnattendedInstall.cpp ConsoleOutput.cpp)
  target_link_libraries(qv_app PUBLIC qv_app_env qv_app_ui qv_ui qv_controller qv_pipeline_options qv_settings qv_report_hooks
                        qv_telemetry qv_transfer_setup qv_curl ole32 comctl32)
  add_executable(QuelvoxSetup WIN32 main.cpp TerminateHandler.cpp LibraryFailures.cpp DelayLoadHooks.cpp
                              res/QuelvoxSetup.rc)
  target_link_libraries(QuelvoxSetup PRIVATE qv_app qv_skin_res)
  # The system libraries the first paint does not need load at their first use.
  qv_delay_load(QuelvoxSetup ${CMAKE_CURRENT_SOURCE_DIR}/delay_loaded.txt)
  # Release builds ship without symbols; the linker map (bench/exe_parts.py) shows what each part weighs.
  # -Xlinker hands the map's path over whole: -Wl, would split a build folder holding a comma.
  # Sections at page boundaries in the file as well as in memory: Wine maps such a program's
  # code and read-only data from the file; it reads one with 512-byte file alignment into
  # private memory (1 MB more of the idle window's anonymous memory, for 23 KB of file).
  target_link_options(QuelvoxSetup PRIVATE -Wl,--file-alignment,0x1000)
  target_link_options(QuelvoxSetup PRIVATE -municode $<$<CONFIG:MinSizeRel,Release>:-s>
                      "SHELL:-Xlinker \"-Map=${CMAKE_CURRENT_BINARY_DIR}/QuelvoxSetup.map\"")
  set_target_properties(QuelvoxSetup PROPERTIES OUTPUT_NAME QuelvoxSetup RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()
