# Helpers that keep one static library and one test executable per area.
#
# Executables link the area libraries whole (WHOLE_ARCHIVE): engine code
# registers classes, statics and start-up callbacks from static constructors,
# which a plain static link would drop.

set(TAVIX_ROOT ${CMAKE_SOURCE_DIR})

# tavix_whole(<target> <libs>...): links the libraries to an executable, and
# the engine's own libraries among them whole, each once, with all they stand
# on and the libraries that install their calls, all the way down: the layer
# file's graph, whichever folder defines them. Later plain mentions of the same
# archives then add nothing. An engine library without a line in the layer
# file, or a second call for the same executable, stops configure. The link is
# made at the end of the calling folder, so that links the folder adds to the
# executable afterwards come before it.
function(tavix_whole target)
  get_target_property(linked ${target} TAVIX_WHOLE)
  if(linked)
    message(FATAL_ERROR "${target} is linked whole twice: name all its libraries in one tavix_whole")
  endif()
  set_property(TARGET ${target} PROPERTY TAVIX_WHOLE ON)
  foreach(lib ${ARGN})
    if(lib MATCHES "^Tavix" AND NOT lib IN_LIST TAVIX_LAYER_LIBRARIES)
      message(FATAL_ERROR "${target} links ${lib} whole, which has no line in ${TAVIX_LAYER_FILE}")
    endif()
  endforeach()
  # The deferred call sees no variables of this scope: expand them now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL tavix_whole_now ${target} ${ARGN})")
endfunction()

# The layer file (Tools/layers.txt): "library | folders | stands on |
# installed by" a line. Read once here; tavix_area and tavix_layer_links take
# each library's folders and links from it, tavix_whole its links and
# installers, and a configure that ends with an engine library named in CMake
# instead (or missing from the file) stops.
set(TAVIX_LAYER_FILE ${TAVIX_ROOT}/Tools/layers.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${TAVIX_LAYER_FILE})
set(TAVIX_LAYER_LIBRARIES)
file(STRINGS ${TAVIX_LAYER_FILE} layer_lines)
foreach(line IN LISTS layer_lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)$")
    message(FATAL_ERROR "${TAVIX_LAYER_FILE}: not \"library | folders | stands on | installed by\": ${line}")
  endif()
  set(fields "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}" "${CMAKE_MATCH_4}")
  set(names lib folders on installers)
  foreach(name field IN ZIP_LISTS names fields)
    string(STRIP "${field}" field)
    separate_arguments(${name} UNIX_COMMAND "${field}")
  endforeach()
  list(LENGTH lib count)
  if(NOT count EQUAL 1 OR NOT folders)
    message(FATAL_ERROR "${TAVIX_LAYER_FILE}: a line names one library and its folders: ${line}")
  endif()
  if(lib IN_LIST TAVIX_LAYER_LIBRARIES)
    message(FATAL_ERROR "${TAVIX_LAYER_FILE}: ${lib} is named twice")
  endif()
  list(APPEND TAVIX_LAYER_LIBRARIES ${lib})
  set(TAVIX_LAYER_FOLDERS_${lib} ${folders})
  set(TAVIX_LAYER_ON_${lib} ${on})
  set(TAVIX_LAYER_INSTALLERS_${lib} ${installers})
endforeach()
foreach(lib ${TAVIX_LAYER_LIBRARIES})
  foreach(other ${TAVIX_LAYER_ON_${lib}} ${TAVIX_LAYER_INSTALLERS_${lib}})
    if(NOT other IN_LIST TAVIX_LAYER_LIBRARIES)
      message(FATAL_ERROR "${TAVIX_LAYER_FILE}: ${lib} names ${other}, which has no line")
    endif()
  endforeach()
endforeach()

# tavix_layer_sources(<library> <variable>): the *.cpp and *.c files directly
# in the library's folders.
function(tavix_layer_sources lib variable)
  if(NOT lib IN_LIST TAVIX_LAYER_LIBRARIES)
    message(FATAL_ERROR "${lib} has no line in ${TAVIX_LAYER_FILE}")
  endif()
  set(srcs)
  foreach(dir ${TAVIX_LAYER_FOLDERS_${lib}})
    file(GLOB s CONFIGURE_DEPENDS ${TAVIX_ROOT}/${dir}/*.cpp ${TAVIX_ROOT}/${dir}/*.c)
    list(APPEND srcs ${s})
  endforeach()
  set(${variable} ${srcs} PARENT_SCOPE)
endfunction()

# tavix_layer_links(<library>): links the library to the libraries it stands
# on. The higher libraries that install its calls are not linked to it, as it
# links only downward, but every executable that links it through tavix_whole
# links them too.
function(tavix_layer_links lib)
  target_link_libraries(${lib} PUBLIC ${TAVIX_LAYER_ON_${lib}})
endfunction()

# Once every folder is read: each engine library has its line, exists, and
# links to the engine libraries its line names and no other.
function(tavix_check_layers)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(target MATCHES "^Tavix" AND type STREQUAL "STATIC_LIBRARY"
         AND NOT target IN_LIST TAVIX_LAYER_LIBRARIES)
        message(SEND_ERROR "${target} has no line in ${TAVIX_LAYER_FILE}")
      endif()
    endforeach()
  endwhile()
  foreach(lib ${TAVIX_LAYER_LIBRARIES})
    if(NOT TARGET ${lib})
      message(SEND_ERROR "${TAVIX_LAYER_FILE} names ${lib}, which no CMakeLists.txt builds")
      continue()
    endif()
    get_target_property(links ${lib} LINK_LIBRARIES)
    set(engine)
    foreach(link ${links})
      if(link IN_LIST TAVIX_LAYER_LIBRARIES OR link MATCHES "^Tavix")
        list(APPEND engine ${link})
      endif()
    endforeach()
    if(NOT "${engine}" STREQUAL "${TAVIX_LAYER_ON_${lib}}")
      list(REMOVE_ITEM engine ${TAVIX_LAYER_ON_${lib}})
      message(SEND_ERROR "${lib} links ${engine} in a CMakeLists.txt: "
        "what it stands on is named in ${TAVIX_LAYER_FILE}")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tavix_check_layers)

# tavix_link_together(<libraries>...): libraries that were once one archive
# keep its place on every link line: where the first of them would be linked,
# all of them that the executable links follow in the given order. Their
# static constructors then run in the order they always did (start-up
# callbacks of equal rank run in the order they registered).
# Groups are named before the first folder that links an executable ends.
function(tavix_link_together)
  get_property(linked GLOBAL PROPERTY TAVIX_WHOLE_LINKED)
  if(linked)
    string(JOIN " " group ${ARGN})
    message(FATAL_ERROR "tavix_link_together(${group}) comes after ${linked} is linked: "
      "name the group before the folders that link executables")
  endif()
  foreach(lib ${ARGN})
    if(NOT lib IN_LIST TAVIX_LAYER_LIBRARIES)
      message(FATAL_ERROR "tavix_link_together names ${lib}, which has no line in ${TAVIX_LAYER_FILE}")
    endif()
  endforeach()
  string(JOIN "|" group ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TAVIX_LINK_GROUPS ${group})
endfunction()

# The link that tavix_whole defers: the closure in the order met walking the
# graph from the named libraries, each group in its place, then the archives.
function(tavix_whole_now target)
  set(closure)
  set(installers)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue lib)
    if(lib IN_LIST TAVIX_LAYER_LIBRARIES AND NOT lib IN_LIST closure)
      list(APPEND closure ${lib})
      list(APPEND queue ${TAVIX_LAYER_ON_${lib}} ${TAVIX_LAYER_INSTALLERS_${lib}})
      list(APPEND installers ${TAVIX_LAYER_INSTALLERS_${lib}})
    endif()
  endwhile()
  set_property(GLOBAL PROPERTY TAVIX_WHOLE_LINKED ${target})
  get_property(groups GLOBAL PROPERTY TAVIX_LINK_GROUPS)
  foreach(group ${groups})
    string(REPLACE "|" ";" members "${group}")
    set(present)
    foreach(lib ${members})
      if(lib IN_LIST closure)
        list(APPEND present ${lib})
      endif()
    endforeach()
    if(NOT present)
      continue()
    endif()
    set(ordered)
    set(placed OFF)
    foreach(lib ${closure})
      if(NOT lib IN_LIST members)
        list(APPEND ordered ${lib})
      elseif(NOT placed)
        list(APPEND ordered ${present})
        set(placed ON)
      endif()
    endforeach()
    set(closure ${ordered})
  endforeach()
  set(archives)
  foreach(lib ${closure})
    list(APPEND archives $<TARGET_FILE:${lib}>)
  endforeach()
  # The installers as targets too: their own links (Debian's libraries) follow.
  list(REMOVE_DUPLICATES installers)
  target_link_libraries(${target} PRIVATE
    -Wl,--whole-archive ${archives} -Wl,--no-whole-archive ${ARGN} ${installers})
endfunction()

# tavix_test_code(<target>): test and fuzz replay code is not optimised in the
# default configuration (the engine code it calls is): it is most of what a cold
# build compiles. OPTIMISED keeps -O2 (benchmarks).
function(tavix_test_code target)
  cmake_parse_arguments(A "OPTIMISED" "" "" ${ARGN})
  if(NOT A_OPTIMISED)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0>)
  endif()
endfunction()

# tavix_shared_test_code(<name> <tests> SOURCES <files> LINKS <libraries>):
# test sources that several test executables use (test classes, a test
# environment), compiled once as the object library <name>. They are taken out
# of <tests>, the area's test executable whose Tests/ folder holds them, and
# linked back in; other test executables link <name> too.
function(tavix_shared_test_code name tests)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} OBJECT ${A_SOURCES})
  tavix_test_code(${name})
  target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest)
  get_target_property(sources ${tests} SOURCES)
  list(REMOVE_ITEM sources ${A_SOURCES})
  set_property(TARGET ${tests} PROPERTY SOURCES ${sources})
  target_link_libraries(${tests} PRIVATE ${name})
endfunction()

# Test sources force-include one precompiled header of the test framework and
# the standard headers they use most: parsing these is most of a test source's
# compile time. TavixTesting builds it; test executables with the same flags
# reuse it. Left off with the compiler cache (CMakeLists.txt says why).
set(TAVIX_TEST_PCH_HEADERS
  <gtest/gtest.h> <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint>
  <cstdio> <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <iterator>
  <limits> <map> <memory> <mutex> <random> <set> <string> <string_view> <thread>
  <type_traits> <unordered_map> <utility> <vector>)

# tavix_test_pch(<target>): gives a test executable the shared precompiled
# header, once its links are final (taken at the end of the top folder, when
# TavixTesting exists). Executables that link SDL get their own: its
# -D_REENTRANT makes gcc refuse the shared one.
function(tavix_test_pch target)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL tavix_test_pch_now ${target})")
endfunction()

function(tavix_test_pch_now target)
  if(TAVIX_TEST_BATCHES)
    tavix_batches(${target} ${TAVIX_TEST_BATCH_SIZE} TAVIX_TEST_BATCH_ALONE)
  endif()
  get_target_property(libs ${target} LINK_LIBRARIES)
  if("PkgConfig::SDL2" IN_LIST libs)
    target_precompile_headers(${target} PRIVATE ${TAVIX_TEST_PCH_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM TavixTesting)
  endif()
  tavix_test_pch_skip(${target})
endfunction()

# tavix_test_pch_skip(<target>): the target's sources that do not include the
# test framework (fixtures, test classes) compile without the header, which
# would only cost them the time to load it.
function(tavix_test_pch_skip target)
  get_target_property(srcs ${target} SOURCES)
  foreach(src ${srcs})
    file(STRINGS ${src} uses REGEX "^#include <gtest/gtest.h>" LIMIT_COUNT 1)
    if(NOT uses)
      set_source_files_properties(${src} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# Sources are compiled in batches: one generated file includes up to
# <size> sources of the same folder, so the headers they share are parsed and
# their inline code compiled once per batch instead of once per source. For test
# sources that parsing (the test framework's headers, the engine's) is most of
# their compile time; engine sources also share the optimiser's work on the
# inline code of common headers. The generated files name the sources relative
# to the root, so that every clone's batches are the same text and share the
# compiler cache. A batched source must not define a name that another source
# of its folder defines too (in an unnamed namespace as well, or static); the
# sources listed below do and are compiled alone. Sources with different
# using-directives at file scope are never batched together. Configure with
# -DTAVIX_TEST_BATCHES=OFF or -DTAVIX_ENGINE_BATCHES=OFF to compile each test or
# engine source alone.
set(TAVIX_TEST_BATCH_SIZE 8)
set(TAVIX_TEST_BATCH_ALONE
  Classes/Tests/ControllerDisplayTests.cpp
  Runtime/Animation/Controller/Tests/LayerEvaluationTests.cpp
  Runtime/Animation/Controller/Tests/StateMachineTests.cpp
  Runtime/Animation/Evaluation/Tests/MotionOutputTests.cpp
  Runtime/Animation/Evaluation/Tests/ValueArrayTests.cpp
  Runtime/Animation/Legacy/Tests/World/LegacyAnimationComponentTests.cpp
  Runtime/Animation/Legacy/Tests/World/LegacyAnimationScriptTests.cpp
  Runtime/ObjectModel/Tests/TestClasses.cpp
  Runtime/GfxGLES/Tests/ShaderProgramGLESTests.cpp
  Runtime/Mesh/Tests/VertexDataTests.cpp
  Runtime/Graphics/Tests/CommandBufferTests.cpp
  Runtime/Graphics/Tests/TempRenderTexturePoolTests.cpp
  Runtime/ParticleSystem/Tests/ParticleLookAndMotionTests.cpp
  Runtime/Scripting/Tests/ScriptClassTableTests.cpp
  ScriptInterface/ScriptingAPI/Tests/MathfTests.cpp
  ScriptInterface/ScriptingAPI/Tests/SystemInfoTests.cpp
  ScriptInterface/ScriptingAPI/Tests/VectorTests.cpp
  ScriptInterface/ScriptingAPI/Tests/World/CameraTests.cpp
  ScriptInterface/ScriptingAPI/Tests/World/EngineObjectTests.cpp
  ScriptInterface/ScriptingAPI/Tests/World/MatchmakingTests.cpp
  ScriptInterface/ScriptingAPI/Tests/World/MeshBindingTests.cpp
  ScriptInterface/ScriptingAPI/Tests/World/ParticleSystemBindingTests.cpp
  ScriptInterface/ScriptingAPI/Tests/World/RectTransformBindingTests.cpp
  ScriptInterface/ScriptingAPI/Tests/World/RendererBindingTests.cpp
  ScriptInterface/ScriptingAPI/Tests/World/ResourceBindingTests.cpp
  ScriptInterface/ScriptingAPI/Tests/World/TextGeneratorBindingTests.cpp
  ScriptInterface/ScriptingAPI/Tests/World/TextMeshBindingTests.cpp
  ScriptInterface/ScriptingAPI/Tests/World/TimeRandomDebugTests.cpp
  ScriptInterface/ScriptingAPI/Tests/iOSServicesTests.cpp
  Runtime/ScriptFields/Tests/StreamedScriptFieldTests.cpp
  Runtime/Serialize/Tests/TypeTreeReadTransferTests.cpp
  Runtime/Shaders/Tests/MaterialTests.cpp
  Runtime/Shaders/Tests/PassApplicationTests.cpp
  Runtime/Shaders/Tests/ShaderAssetTestSupport.cpp
  Runtime/Shaders/Tests/ShaderAssetTests.cpp
  Runtime/Shaders/Tests/ShaderBuilderTests.cpp
  Runtime/Streaming/Tests/AssetBundleTests.cpp
  Runtime/TextRendering/Tests/TextMeshTests.cpp
  ScriptInterface/UI/Tests/EventRecordTests.cpp
  Foundation/Utilities/Tests/SharedUtilitiesTests.cpp
  )

set(TAVIX_ENGINE_BATCH_SIZE 8)
set(TAVIX_ENGINE_BATCH_ALONE
  Classes/FrontEnd/Tavix/DisplayManager.cpp
  Classes/FrontEnd/Tavix/GlesHelper.cpp
  Classes/FrontEnd/UI/OrientationSupport.cpp
  Classes/FrontEnd/UI/TavixAppControllerViewHandling.cpp
  Classes/FrontEnd/UI/TavixViewControllerBase.cpp
  Game/Samples/TapScripts.cpp
  Runtime/Animation/Animator/AnimatorValueBinding.cpp
  Runtime/Animation/Assets/AnimatorOverrideController.cpp
  Runtime/Audio/AudioCustomFilter.cpp
  Runtime/Audio/AudioFilter.cpp
  Runtime/Audio/AudioListener.cpp
  Runtime/Audio/AudioManager.cpp
  Runtime/Audio/AudioSource.cpp
  Runtime/Audio/sound/SoundManager.cpp
  Runtime/Camera/Intersection.cpp
  Runtime/RenderLoops/CameraStandaloneRender.cpp
  Runtime/RenderLoops/SceneLighting.cpp
  Foundation/Files/LocalFileSystem.cpp
  Runtime/Graphics/Texture3D.cpp
  Runtime/Mono/ScriptComponentAddChecks.cpp
  ScriptInterface/ScriptingAPI/NetworkMatch.cpp
  ScriptInterface/ScriptingAPI/TextGenerator.cpp
  Runtime/ScriptFields/TypeTreeReadScriptFields.cpp
  Runtime/ScriptFields/TypeTreeScriptFields.cpp
  Runtime/Serialize/SerializedFileWriter.cpp
  Runtime/Shaders/Shader.cpp
  ScriptInterface/UI/CanvasDrawing.cpp
  ScriptInterface/UI/CanvasScaler.cpp
  ScriptInterface/UI/EventTrigger.cpp
  ScriptInterface/UI/Image.cpp
  ScriptInterface/UI/InputField.cpp
  ScriptInterface/UI/LayoutElement.cpp
  ScriptInterface/UI/MaskableGraphic.cpp
  ScriptInterface/UI/RawImage.cpp
  ScriptInterface/UI/ScrollRect.cpp
  ScriptInterface/UI/Selectable.cpp
  ScriptInterface/UI/Text.cpp
  ScriptInterface/UI/Toggle.cpp
  ScriptInterface/UI/ToggleGroup.cpp
  )

# tavix_engine_batches(<library>): the library's sources are compiled in
# batches, once its source list is final (taken at the end of the top folder:
# sources are added and removed after the library's definition).
function(tavix_engine_batches target)
  if(TAVIX_ENGINE_BATCHES)
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL tavix_batches ${target} ${TAVIX_ENGINE_BATCH_SIZE} TAVIX_ENGINE_BATCH_ALONE)")
  endif()
endfunction()

# tavix_batches(<target> <size> <alone list name>): replaces the target's
# batchable sources (C++ sources of the tree, not generated, not in the named
# list) by batches of at most <size> sources of one folder.
function(tavix_batches target max_size alone)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(srcdir ${target} SOURCE_DIR)
  get_target_property(bindir ${target} BINARY_DIR)
  # The target's list is rewritten rather than its sources marked: a source's
  # properties are shared by every target of its folder.
  set(keys)
  set(kept)
  foreach(src ${srcs})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${srcdir} OUTPUT_VARIABLE abs)
    cmake_path(RELATIVE_PATH abs BASE_DIRECTORY ${TAVIX_ROOT} OUTPUT_VARIABLE rel)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${abs} generated)
    if(NOT rel MATCHES "\\.cpp$" OR rel MATCHES "^\\.\\." OR generated OR rel IN_LIST ${alone})
      list(APPEND kept ${abs})
      continue()
    endif()
    # A using-directive at file scope would reach the sources after it in
    # a batch: sources batch with those of their folder that have the same.
    cmake_path(GET rel PARENT_PATH dir)
    file(STRINGS ${abs} directives REGEX "^using namespace [A-Za-z0-9_:]+;")
    list(TRANSFORM directives REPLACE "^using namespace ([A-Za-z0-9_:]+);.*" "\\1")
    list(SORT directives)
    list(REMOVE_DUPLICATES directives)
    string(JOIN " " key ${dir} ${directives})
    string(MAKE_C_IDENTIFIER "${key}" key)
    list(APPEND keys ${key})
    list(APPEND rel_${key} ${rel})
    list(APPEND src_${key} ${abs})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  foreach(key ${keys})
    list(LENGTH rel_${key} count)
    if(count LESS 2)
      list(APPEND kept ${src_${key}})
      continue()
    endif()
    list(SORT rel_${key})
    # Batches of nearly equal size.
    math(EXPR batches "(${count} + ${max_size} - 1) / ${max_size}")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
    set(first 0)
    while(first LESS count)
      list(SUBLIST rel_${key} ${first} ${size} members)
      set(text "")
      set(gtest "")
      foreach(rel ${members})
        file(STRINGS ${TAVIX_ROOT}/${rel} uses REGEX "^#include <gtest/gtest.h>" LIMIT_COUNT 1)
        if(uses)
          set(gtest "#include <gtest/gtest.h>\n")
        endif()
        string(APPEND text "#include \"${rel}\"\n")
      endforeach()
      set(batch ${bindir}/${target}.batches/${key}_${first}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "// Generated by tavix_batches (cmake/TavixTargets.cmake).\n${gtest}${text}" @ONLY)
      list(APPEND kept ${batch})
      # gcc warns about a type of an unnamed namespace (a test fixture, a
      # file's helper) used in a type of an included file, which is what each
      # source of a batch is.
      set_source_files_properties(${batch} TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
      math(EXPR first "${first} + ${size}")
    endwhile()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
endfunction()

# tavix_area(<name> [DEPS <libraries>] [TEST_DEPS <libraries>])
# Builds lib<name>.a from every *.cpp directly in the library's folders, and
# <name>Tests from every *.cpp in their Tests/ sub-folders, discovered by ctest.
# The folders and the engine libraries it stands on come from the layer file;
# DEPS names the other libraries (Debian's) it links.
function(tavix_area name)
  cmake_parse_arguments(A "" "" "DEPS;TEST_DEPS" ${ARGN})
  foreach(dep ${A_DEPS})
    if(dep IN_LIST TAVIX_LAYER_LIBRARIES OR dep MATCHES "^Tavix")
      message(FATAL_ERROR "${name} names the engine library ${dep} in DEPS: "
        "what it stands on is named in ${TAVIX_LAYER_FILE}")
    endif()
  endforeach()
  tavix_layer_sources(${name} srcs)
  set(tests)
  foreach(dir ${TAVIX_LAYER_FOLDERS_${name}})
    file(GLOB t CONFIGURE_DEPENDS ${TAVIX_ROOT}/${dir}/Tests/*.cpp)
    list(APPEND tests ${t})
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${TAVIX_ROOT})
  tavix_engine_batches(${name})
  tavix_layer_links(${name})
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
  if(tests)
    add_executable(${name}Tests ${tests})
    tavix_test_code(${name}Tests)
    tavix_test_pch(${name}Tests)
    tavix_whole(${name}Tests ${name} ${A_TEST_DEPS} TavixTesting GTest::gmock)
    gtest_discover_tests(${name}Tests DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "TAVIX_TEST_TMP=${CMAKE_BINARY_DIR}/TestTmp")
  endif()
endfunction()

# tavix_benchmark(<name> DIR <folder under Benchmarks/> DEPS <libraries>)
# One executable from every *.cpp of the folder plus the shared benchmark main.
# Built on request only (target TavixBenchmarks), not by a plain build.
function(tavix_benchmark name)
  cmake_parse_arguments(A "" "" "DIR;DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${TAVIX_ROOT}/Benchmarks/${A_DIR}/*.cpp)
  add_executable(${name} EXCLUDE_FROM_ALL ${srcs} ${TAVIX_ROOT}/Benchmarks/BenchmarkMain.cpp)
  tavix_test_code(${name} OPTIMISED)
  tavix_whole(${name} ${A_DEPS} benchmark::benchmark)
  add_dependencies(TavixBenchmarks ${name})
endfunction()

# tavix_fuzz_target(<name> SOURCES <files> DEPS <libraries>)
# The sources define LLVMFuzzerTestOneInput and MakeFuzzSeeds (Fuzz/FuzzSeeds.h):
# the runtime is started once before the first input, by Fuzz/ReplayMain.cpp or
# Fuzz/FuzzerStart.cpp. With clang, <name>Fuzzer is a libFuzzer executable; with
# any compiler, <name>Replay runs the seed corpus in Fuzz/Corpus/<name> (and
# Fuzz/Crashers/<name>) through the same entry point as an ordinary test, and a
# second test checks that the corpus holds what MakeFuzzSeeds makes. The
# FuzzSeeds target (defined before the first call) rewrites every corpus.
function(tavix_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET FuzzReplayMain)
    # The replay main is the same for every target: compiled once.
    add_library(FuzzReplayMain OBJECT ${TAVIX_ROOT}/Fuzz/ReplayMain.cpp)
    target_link_libraries(FuzzReplayMain PRIVATE TavixGameCode)
    tavix_test_code(FuzzReplayMain)
  endif()
  add_executable(${name}Replay ${A_SOURCES} $<TARGET_OBJECTS:FuzzReplayMain>)
  tavix_test_code(${name}Replay)
  tavix_whole(${name}Replay ${A_DEPS})
  add_test(NAME Fuzz.${name}.Corpus
    COMMAND ${name}Replay ${TAVIX_ROOT}/Fuzz/Corpus/${name} ${TAVIX_ROOT}/Fuzz/Crashers/${name})
  add_test(NAME Fuzz.${name}.Seeds
    COMMAND ${name}Replay --check-seeds ${TAVIX_ROOT}/Fuzz/Corpus/${name})
  # Built on request only: `--target FuzzSeeds` writes every target's seeds.
  add_custom_target(${name}Seeds
    COMMAND ${name}Replay --write-seeds ${TAVIX_ROOT}/Fuzz/Corpus/${name})
  add_dependencies(FuzzSeeds ${name}Seeds)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name}Fuzzer ${A_SOURCES} ${TAVIX_ROOT}/Fuzz/FuzzerStart.cpp)
    target_compile_options(${name}Fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}Fuzzer PRIVATE -fsanitize=fuzzer)
    tavix_whole(${name}Fuzzer ${A_DEPS})
  endif()
endfunction()

# tavix_emulated_tests(): the test executables of the arithmetic that tests,
# saved files and the game's logic pin (math, animation, particles, sound mixing,
# the board, 2D and 3D physics, navigation) run again on an older x86-64 without AVX or FMA, emulated by
# qemu-user, whose estimate instructions also differ from real processors': they
# must pass there unchanged. Label "emulated" (`ctest -LE emulated` leaves them
# out); not with the sanitizers, which qemu-user cannot host.
function(tavix_emulated_tests)
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" OR TAVIX_SANITIZE OR TAVIX_FUZZ
     OR TAVIX_TSAN)
    return()
  endif()
  find_program(TAVIX_QEMU_X86_64 qemu-x86_64)
  if(NOT TAVIX_QEMU_X86_64)
    message(STATUS "qemu-x86_64 not found: the emulated-processor tests are left out")
    return()
  endif()
  set(runs
    TavixMath TavixAnimationConstants TavixAnimationEvaluation TavixAnimationController
    TavixAnimationAssets TavixAnimator TavixParticleSystem TavixAudio TavixGameBoard TavixPhysics2D
    # qemu-user itself faults now and then in a guest with worker threads: the
    # worker-count runs stay native only.
    "TavixPhysics3DKit --gtest_filter=-*EveryWorkerCount*"
    "TavixDynamics --gtest_filter=-*EveryWorkerCount*"
    TavixNavMeshRuntime "TavixNavMeshCrowd --gtest_filter=-*AnyWorkerCount*" TavixNavMeshCarving
    "TavixNavMesh --gtest_filter=-*AnyWorkerCount*")
  foreach(run ${runs})
    separate_arguments(run)
    list(POP_FRONT run area)
    add_test(NAME Emulated.Nehalem.${area}
      COMMAND ${TAVIX_QEMU_X86_64} -cpu Nehalem $<TARGET_FILE:${area}Tests> ${run})
    set_tests_properties(Emulated.Nehalem.${area} PROPERTIES LABELS emulated
      ENVIRONMENT "TAVIX_TEST_TMP=${CMAKE_BINARY_DIR}/TestTmp")
  endforeach()
endfunction()
