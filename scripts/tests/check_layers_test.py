#!/usr/bin/env python3
"""scripts/check-layers on small CMake files: it refuses each kind of link upward and takes the
links the layering allows; it names a screen module's source that the module's list leaves out,
and a library's, test program's or tool's source that no CMake file names."""

import importlib.machinery
import importlib.util
import os
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[1] / "check-layers"
_loader = importlib.machinery.SourceFileLoader("check_layers", str(SCRIPT))
_spec = importlib.util.spec_from_loader("check_layers", _loader)
check_layers = importlib.util.module_from_spec(_spec)
_loader.exec_module(check_layers)

# The libraries the cases link, as the client declares them.
BASE = """
app_module(common_base DIR common/base DEPS app_platform Qt6::Core)
app_module(common_storage DIR common/storage DEPS app_common_base)
add_library(app_common INTERFACE)
target_link_libraries(app_common INTERFACE app_common_base app_common_storage)
app_module(models DEPS app_common)
app_module(database DEPS app_models)
app_module(providers DEPS app_database)
app_module(theme DEPS app_models)
app_module(controller DEPS app_providers)
app_qml_module(app_kit URI Lumeri.Kit SOURCES a.cpp DEPS app_common app_theme Qt6::Quick)
app_qml_module(app_profiles URI Lumeri.Profiles DEPS app_kit app_controller)
app_qml_module(app_settings URI Lumeri.Settings DEPS app_kit app_profiles app_controller)
app_qml_module(app_proxies URI Lumeri.Proxies DEPS app_kit app_controller)
app_qml_module(app_app URI Lumeri.App DEPS app_settings app_proxies)
app_tests(kit DEPS app_kit Qt6::Test)
"""

REFUSED = {
    "a library linking a layer above": "app_module(models DEPS app_common app_database)",
    "a library linking one above by a later line":
        "target_link_libraries(app_database PRIVATE app_controller)",
    "a library linking a screen module":
        "target_link_libraries(app_providers PUBLIC app_kit)",
    "the kit linking a part of the client":
        "app_qml_module(app_kit URI Lumeri.Kit DEPS app_theme app_database # the records\n)",
    "the kit linking a screen module": "target_link_libraries(app_kit PRIVATE app_profiles)",
    "a screen module linking another not paired":
        "target_link_libraries(app_profiles PRIVATE app_proxies)",
    "the kit's tests linking a part of the client":
        "target_link_libraries(app_kit_tests PRIVATE app_providers)",
    "the kit's Qt Quick tests importing a screen module":
        "app_quick_tests(kit MODULES app_kit app_proxies)",
}

TAKEN = {
    "a library linking its own layer and below": "app_module(database DEPS app_models app_common)",
    "the kit linking the data model, the colours and the foundation":
        "target_link_libraries(app_kit PRIVATE app_models app_common_storage)",
    "a screen module linking a paired one":
        "app_quick_tests(settings MODULES app_settings app_profiles)",
    "the root linking every screen module": "app_import_qml_modules(app_app app_kit app_profiles)",
    "a commented link": "# target_link_libraries(app_models PRIVATE app_controller)",
}


class LinkCheck(unittest.TestCase):
    def errors(self, extra):
        return check_layers.link_errors([BASE, extra])

    def test_the_base_is_taken(self):
        self.assertEqual(self.errors(""), [])

    def test_refuses_links_upward(self):
        for name, text in REFUSED.items():
            with self.subTest(name):
                self.assertEqual(len(self.errors(text)), 1, self.errors(text))

    def test_takes_links_the_layering_allows(self):
        for name, text in TAKEN.items():
            with self.subTest(name):
                self.assertEqual(self.errors(text), [])


class SourceLists(unittest.TestCase):
    def test_names_the_sources_a_list_leaves_out(self):
        with tempfile.TemporaryDirectory() as top:
            qml = os.path.join(top, "qml")
            files = {
                "kit/CMakeLists.txt": "set(kit_sources\n  list_model.cpp\n  list_model.h\n)\n"
                                      "set(kit_qml Icon.qml)\n",
                "kit/list_model.cpp": "", "kit/list_model.h": "", "kit/Icon.qml": "",
                "kit/IconButton.qml": "", "kit/list_model_rules.h": "", "kit/notes.md": "",
                # A folder without a CMake file of its own is no module's.
                "kit/shaders/grey.frag": "", "kit/shaders/Unused.qml": "",
            }
            for name, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(qml, name)), exist_ok=True)
                with open(os.path.join(qml, name), "w") as f:
                    f.write(text)
            errors = check_layers.unlisted_sources(qml)
        self.assertEqual([e.split()[0] for e in errors],
                         ["qml/kit/IconButton.qml", "qml/kit/list_model_rules.h"])

    def test_names_the_libraries_tests_and_tools_sources_no_list_names(self):
        cmake = {
            "app/CMakeLists.txt":
                "app_module(core DEPS app_models SOURCES\n    a.cpp\n    sub/b.h\n)\n"
                "app_module(models DEPS app_common\n  SOURCES\n    m.cpp)\n"
                "app_tests(core DEPS app_core SOURCES a_test.cpp)\n"
                "app_quick_tests(kit SOURCES main.cpp tst_a.qml MODULES app_kit)\n"
                "add_executable(app src/main.cpp)  # src/commented.cpp\n"
                "set(support_srcs x.cpp)\n"
                "list(TRANSFORM support_srcs PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/)\n",
            "cmake/Dependencies.cmake":
                "target_sources(app_allocator INTERFACE ${CMAKE_SOURCE_DIR}/app/src/alloc.cpp)\n",
            "helper/CMakeLists.txt": "set(helper_srcs one.cpp)\nlist(TRANSFORM helper_srcs PREPEND src/)\n",
            "bench/CMakeLists.txt": "set(bench_srcs\n  x_bench.cpp\n)\n",
        }
        built = ["app/src/core/a.cpp", "app/src/core/sub/b.h", "app/src/models/m.cpp",
                 "app/tests/core/a_test.cpp", "app/tests/kit/quick/main.cpp",
                 "app/tests/kit/quick/tst_a.qml", "app/src/main.cpp", "app/tests/support/x.cpp",
                 "app/src/alloc.cpp", "helper/src/one.cpp", "app/tests/e2e/run.py",
                 "bench/x_bench.cpp", "bench/bench_core.h"]
        unbuilt = {
            "a file of a library's folder its list leaves out": "app/src/core/sub/c.cpp",
            "a header beside a listed source": "app/src/core/a.h",
            "a name listed by another library": "app/src/models/a.cpp",
            "a test the program's list leaves out": "app/tests/core/b_test.cpp",
            "a Qt Quick test left out": "app/tests/kit/quick/tst_b.qml",
            "a file named only in a comment": "app/src/commented.cpp",
            "a tool's file its list leaves out": "helper/src/two.cpp",
            "a benchmark program left out": "bench/y_bench.cpp",
        }
        with tempfile.TemporaryDirectory() as top:
            for name in list(cmake) + built + list(unbuilt.values()):
                os.makedirs(os.path.dirname(os.path.join(top, name)), exist_ok=True)
                with open(os.path.join(top, name), "w") as f:
                    f.write(cmake.get(name, ""))
            named = {e.split()[0] for e in check_layers.unbuilt_sources(top)}
        for case, path in unbuilt.items():
            with self.subTest(case):
                self.assertIn(path, named)
        self.assertEqual(named, set(unbuilt.values()))


if __name__ == "__main__":
    unittest.main()
