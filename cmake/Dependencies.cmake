find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network Gui Widgets Qml Quick QuickControls2 Svg
  Concurrent ShaderTools DBus)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(YAML REQUIRED IMPORTED_TARGET yaml-0.1)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
# GLib's own desktop-entry reader, which the tests hold the client's entries against.
pkg_check_modules(GIO_UNIX REQUIRED IMPORTED_TARGET gio-unix-2.0)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-16)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET zxing)
find_package(Threads REQUIRED)

# The client's allocator: mimalloc in place of the C library's malloc for the whole process. The
# configuration maps, provider states and log lists are many small blocks, which glibc's malloc
# allocates and frees at several times the cost. The sanitizers bring an allocator of their own;
# the tests keep the C library's, whose block sizes their memory-limit cases are written for.
option(APP_MIMALLOC "Link the client and its benchmarks with mimalloc" ON)
add_library(app_allocator INTERFACE)
if(APP_MIMALLOC AND NOT APP_SANITIZE AND NOT APP_FUZZ)
  find_package(mimalloc 2 REQUIRED)
  # Nothing calls it by name: it takes over malloc and free by interposition, so it must stay a
  # dependency even where the linker drops unused libraries.
  target_link_libraries(app_allocator INTERFACE -Wl,--push-state,--no-as-needed mimalloc
    -Wl,--pop-state)
  # Compiled into each program that takes the allocator, so that its settings apply there.
  target_sources(app_allocator INTERFACE ${CMAKE_SOURCE_DIR}/app/src/allocator_options.cpp)
endif()
if(APP_TESTS)
  find_package(GTest REQUIRED)
  # lrelease checks that Qt's translator tools read the message catalogues.
  find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools QuickTest Test)
  find_package(yaml-cpp REQUIRED)
  # Tests make compressed answers (a gzip bomb) of their own.
  find_package(ZLIB REQUIRED)
endif()
if(APP_BENCH)
  find_package(benchmark REQUIRED)
  find_package(yaml-cpp REQUIRED)
endif()
