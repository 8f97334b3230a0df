"""Tests of the layering check: python3 tools/layers/test_layers.py"""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the tool folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import layers  # noqa: E402

BUILD = """
kb_folder(kb_engine   src/platform/engine)
kb_folder(kb_physics  src/platform/physics)
kb_folder(kb_vehicle  src/platform/vehicle)
kb_folder(kb_render   src/platform/render)
kb_folder(kb_state    src/state)
kb_folder(kb_app      src/app EXCLUDE main.cpp)
kb_link(kb_physics kb_engine ${BULLET_LIBRARIES})
kb_link(kb_vehicle kb_physics)
kb_link(kb_render kb_engine
  PkgConfig::GLES)
# kb_link(kb_engine kb_app) is only a comment
kb_link(kb_app kb_vehicle kb_render kb_state)
"""

# The files of a tree that keeps its layers; vehicle reaches the engine through physics.
FILES = {
    "src/platform/engine/Engine.h": "#pragma once\n#include <string>\n",
    "src/platform/physics/World.h": '#include "platform/engine/Engine.h"\n',
    "src/platform/vehicle/Car.cpp": '#include "platform/physics/World.h"\n'
                                    '#include "platform/engine/Engine.h"\n',
    "src/platform/render/Renderer.cpp": '#include "platform/engine/Engine.h"\n',
    "src/state/Keys.h": "#pragma once\n",
    "src/app/main.cpp": '#include "platform/vehicle/Car.h"\n#include "platform/render/R.h"\n'
                        '#include "state/Keys.h"\n',
}


def faults(build=BUILD, extra=None):
    with tempfile.TemporaryDirectory() as root:
        files = dict(FILES, **(extra or {}))
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
            f.write(build)
        return layers.check(root)


class Layers(unittest.TestCase):
    def test_a_tree_that_keeps_its_layers_passes(self):
        self.assertEqual(faults(), [])

    def test_bad_includes_are_reported_at_their_line(self):
        cases = [
            # (file, text, words the fault must hold)
            ("src/platform/engine/Bad.cpp", '// game\n#include "state/Keys.h"\n',
             ["src/platform/engine/Bad.cpp:2:", "kb_engine includes state/Keys.h", "a game header"]),
            ("src/platform/physics/Bad.cpp", '#include "platform/vehicle/Car.h"\n',
             ["kb_physics includes platform/vehicle/Car.h", "a header of kb_vehicle"]),
            ("src/platform/render/Bad.h", '  #  include "platform/physics/World.h"\n',
             ["kb_render includes platform/physics/World.h", "does not link kb_physics"]),
            ("src/state/Bad.cpp", '#include "app/Launch.h"\n', ["kb_state includes app/Launch.h"]),
        ]
        for path, text, words in cases:
            with self.subTest(path=path):
                found = faults(extra={path: text})
                self.assertEqual(len(found), 1, found)
                for w in words:
                    self.assertIn(w, found[0])

    def test_links_must_go_down_and_be_used(self):
        cases = [
            (BUILD + "kb_link(kb_engine kb_state)\n",
             "kb_engine links kb_state, a game library"),
            (BUILD + "kb_link(kb_render kb_physics)\n",
             "kb_render links kb_physics, a library not below it"),
            (BUILD.replace("kb_link(kb_render kb_engine", "kb_link(kb_render kb_vehicle kb_engine"),
             "kb_render links kb_vehicle but none of its files includes it"),
        ]
        for build, expected in cases:
            with self.subTest(expected=expected):
                self.assertIn("CMakeLists.txt: " + expected, faults(build))

    def test_headers_of_one_own_library_and_outside_libraries_are_free(self):
        extra = {"src/platform/physics/Body.cpp": '#include "platform/physics/World.h"\n'
                                                  '#include "btBulletDynamicsCommon.h"\n'
                                                  '#include "nlohmann/json.hpp"\n'}
        self.assertEqual(faults(extra=extra), [])

    def test_bullet_stays_inside_physics(self):
        private = {"src/platform/physics/Body.h": "#pragma once\n#include <btBulletDynamicsCommon.h>\n",
                   "src/platform/physics/Wheels.h": '#include "platform/physics/Body.h"\n'}
        cases = [
            # (file, text, words the fault must hold)
            ("src/platform/vehicle/Bad.cpp", "#include <BulletDynamics/Vehicle/btRaycastVehicle.h>\n",
             ["src/platform/vehicle/Bad.cpp:1:", "kb_vehicle includes BulletDynamics/",
              "a Bullet header that kb_physics keeps to itself"]),
            ("src/app/Bad.cpp", '#include "btBulletDynamicsCommon.h"\n', ["kb_app includes bt"]),
            ("src/platform/vehicle/Bad.h", '#include "platform/physics/Wheels.h"\n',
             ["kb_vehicle includes platform/physics/Wheels.h", "private to kb_physics"]),
            ("src/app/Bad.cpp", "#include <LinearMath/btVector3.h>\n", ["kb_app includes LinearMath/"]),
        ]
        for path, text, words in cases:
            with self.subTest(path=path, text=text):
                found = faults(extra=dict(private, **{path: text}))
                self.assertEqual(len(found), 1, found)
                for w in words:
                    self.assertIn(w, found[0])
        # Within physics, and through its headers that name no Bullet type, all is well.
        fine = {"src/platform/physics/Body.cpp": '#include "platform/physics/Wheels.h"\n',
                "src/platform/vehicle/Car.h": "#include <vector>\n"}
        self.assertEqual(faults(extra=dict(private, **fine)), [])

    def test_a_library_missing_from_the_layers_is_a_fault(self):
        build = BUILD + "kb_folder(kb_extra src/extra)\n"
        self.assertIn("CMakeLists.txt: kb_extra has no place in the layers (tools/layers/layers.py)",
                      faults(build))


if __name__ == "__main__":
    unittest.main()
