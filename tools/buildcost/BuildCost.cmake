# Included after project() (CMAKE_PROJECT_INCLUDE) to log every compile and
# link with its CPU and wall time; tools/buildcost/report.py makes the table.
set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE "${CMAKE_CURRENT_LIST_DIR}/launch.sh compile")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_CURRENT_LIST_DIR}/launch.sh link")
