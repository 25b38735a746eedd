# The ctest install_consumer: installs the build tree BUILD into a fresh PREFIX, then configures,
# builds and runs tests/consumer against it (find_package(VelvetPageant)).
file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-consumer)
foreach(step
    "${CMAKE_COMMAND};--install;${BUILD};--prefix;${PREFIX}"
    "${CMAKE_COMMAND};-S;${SOURCE};-B;${PREFIX}-consumer;-G;Ninja;-DCMAKE_PREFIX_PATH=${PREFIX};-DCMAKE_BUILD_TYPE=Release;-DCMAKE_CXX_COMPILER=${CXX}"
    "${CMAKE_COMMAND};--build;${PREFIX}-consumer"
    "${PREFIX}-consumer/consumer")
  execute_process(COMMAND ${step} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${step}\n${out}")
  endif()
endforeach()
message(STATUS "${out}")
file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-consumer)
