# The settings handed to the download-install controller, with the HTTP
# client's diagnosis connected to the usage hooks (Windows only).
if(QV_WIN32)
  add_library(qv_pipeline_options STATIC PipelineOptions.cpp)
  target_link_libraries(qv_pipeline_options PUBLIC qv_controller qv_settings qv_report_hooks)
endif()
