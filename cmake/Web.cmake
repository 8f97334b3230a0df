# The web build (emscripten): SDL2, Bullet and SQLite as scripts/web.sh built them for
# WebAssembly into KB_WEB_LIBS, the header-only libraries of the Debian packages (linked into
# KB_WEB_LIBS/include so no host header is on the path), and emscripten's own GL ES on WebGL2.
# The targets carry the names the desktop build finds, so the folders link the same way.
set(KB_WEB_LIBS "${CMAKE_SOURCE_DIR}/build/web-libs/install" CACHE PATH
    "Libraries built for the web by scripts/web.sh")
foreach(lib SDL2 sqlite3 BulletDynamics BulletCollision LinearMath)
  if(NOT EXISTS "${KB_WEB_LIBS}/lib/lib${lib}.a")
    message(FATAL_ERROR "${KB_WEB_LIBS}/lib/lib${lib}.a is missing: scripts/web.sh builds it")
  endif()
endforeach()

# Exceptions are native WebAssembly ones: smaller and faster than emscripten's JS emulation.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# libc++ 13 gaps the game's sources meet (coroutines, bit_cast, floating-point charconv).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/libcxx)

function(kb_web_library target file include)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${KB_WEB_LIBS}/lib/${file}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${include}")
endfunction()

kb_web_library(SDL2::SDL2 libSDL2.a "${KB_WEB_LIBS}/include/SDL2")
kb_web_library(SQLite::SQLite3 libsqlite3.a "${KB_WEB_LIBS}/include")
kb_web_library(kb_web_bullet_dynamics libBulletDynamics.a "${KB_WEB_LIBS}/include/bullet")
kb_web_library(kb_web_bullet_collision libBulletCollision.a "${KB_WEB_LIBS}/include/bullet")
kb_web_library(kb_web_linear_math libLinearMath.a "${KB_WEB_LIBS}/include/bullet")
set(BULLET_INCLUDE_DIRS "${KB_WEB_LIBS}/include/bullet")
set(BULLET_LIBRARIES kb_web_bullet_dynamics kb_web_bullet_collision kb_web_linear_math)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${KB_WEB_LIBS}/include")
# Debian's spdlog is built against an external fmt: both header-only here.
add_library(spdlog::spdlog INTERFACE IMPORTED GLOBAL)
target_include_directories(spdlog::spdlog SYSTEM INTERFACE "${KB_WEB_LIBS}/include")
target_compile_definitions(spdlog::spdlog INTERFACE FMT_HEADER_ONLY)
# One thread: nothing to link.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# GL ES 3.0 is WebGL2.
add_library(PkgConfig::GLES INTERFACE IMPORTED GLOBAL)
target_link_options(PkgConfig::GLES INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# kb_web_page(TARGET): links the game as the page's script, its WebAssembly and its packed
# content into <build>/site beside the page.
function(kb_web_page target)
  set(site ${CMAKE_BINARY_DIR}/site)
  set(page ${CMAKE_SOURCE_DIR}/web)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site})
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set(fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
            /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  # SHELL: keeps each option with its value (CMake folds repeated options into one).
  set(preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  foreach(font ${fonts})
    list(APPEND preload "SHELL:--preload-file ${font}@${font}")
  endforeach()
  target_link_options(${target} PRIVATE
    ${preload}
    "SHELL:--pre-js ${page}/page.js"
    -lidbfs.js
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sEXPORTED_RUNTIME_METHODS=ccall
    # SDL's audio glue calls these emscripten helpers (a file: their names start with '$').
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page}/library-funcs.json)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page}/page.js ${content})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page}/index.html ${site}/index.html)
endfunction()
