# The zoom page's viewer, OpenSeadragon: the npm package openseadragon of a
# pinned version, fetched from npm's registry with `npm pack` (no project of
# its own) when the build is configured, checked against its SHA-512, and
# unpacked into openseadragon/ beside the programs: its script, its button
# pictures and its licence, which every zoom page gets a copy of. Where npm
# is missing or its registry does not answer, the build says so and goes on;
# the zoom page is then refused with a message naming the missing file.
# KT_VIEWER_DIR names the folder for the rest of the build.

set(KT_OPENSEADRAGON_VERSION 6.1.1)
set(KT_OPENSEADRAGON_SHA512
    83888a7b6abc07ae3649a053dfec78645dfff1bd53c4f3f27728e6b6b38b803ae561630a77d65733ed426ffc5af435724a4becffb97a1d1d671ca7c3e45dd3b3)
set(KT_VIEWER_DIR ${CMAKE_BINARY_DIR}/openseadragon)

function(kt_fetch_viewer)
  set(stamp ${CMAKE_BINARY_DIR}/openseadragon.version)
  if(EXISTS ${stamp})
    file(READ ${stamp} have)
    if(have STREQUAL KT_OPENSEADRAGON_VERSION AND EXISTS ${KT_VIEWER_DIR}/openseadragon.min.js)
      return()
    endif()
  endif()
  set(package openseadragon@${KT_OPENSEADRAGON_VERSION})
  find_program(KT_NPM npm)
  if(NOT KT_NPM)
    message(WARNING "npm is not installed, so OpenSeadragon (${package}) cannot be fetched: "
                    "tilvara-split --page zoom and the window's Zoom page will be refused. "
                    "Install npm (scripts/install-deps.sh does) and configure again.")
    return()
  endif()
  set(work ${CMAKE_BINARY_DIR}/openseadragon-fetch)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  execute_process(
    COMMAND ${KT_NPM} pack ${package} --pack-destination ${work} --loglevel=error
    WORKING_DIRECTORY ${work}
    RESULT_VARIABLE failed
    OUTPUT_QUIET
    ERROR_VARIABLE errors
    TIMEOUT 300)
  set(archive ${work}/openseadragon-${KT_OPENSEADRAGON_VERSION}.tgz)
  if(failed OR NOT EXISTS ${archive})
    message(WARNING "npm pack ${package} failed (npm's registry cannot be reached?): "
                    "tilvara-split --page zoom and the window's Zoom page will be refused. "
                    "Configure again where it answers.\n${errors}")
    return()
  endif()
  file(SHA512 ${archive} sum)
  if(NOT sum STREQUAL KT_OPENSEADRAGON_SHA512)
    message(FATAL_ERROR "${archive} is not the pinned ${package}: its SHA-512 is ${sum}")
  endif()
  file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${work})
  file(REMOVE_RECURSE ${KT_VIEWER_DIR})
  file(MAKE_DIRECTORY ${KT_VIEWER_DIR})
  file(COPY ${work}/package/build/openseadragon/openseadragon.min.js
            ${work}/package/build/openseadragon/images ${work}/package/LICENSE.txt
       DESTINATION ${KT_VIEWER_DIR})
  file(WRITE ${stamp} ${KT_OPENSEADRAGON_VERSION})
  file(REMOVE_RECURSE ${work})
  message(STATUS "OpenSeadragon ${KT_OPENSEADRAGON_VERSION} fetched from npm into ${KT_VIEWER_DIR}")
endfunction()

kt_fetch_viewer()
