#!/usr/bin/env python3
"""Tests of tools/check_layers.py on small made-up trees: each broken rule is reported once, with the
file and line, and the allowed includes pass; the repository itself passes.

Usage: python3 tools/test_check_layers.py
"""
import pathlib
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

CMAKE = textwrap.dedent("""\
    rw_subsystem(core     FOLDERS core math LIBS spdlog::spdlog)
    rw_subsystem(physics  DEPS core LIBS PkgConfig::BULLET)
    rw_subsystem(render   DEPS core LIBS SDL2::SDL2)
    rw_subsystem(ui       DEPS core render)
    """)


def write(root, rel, text):
    path = root / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


class CheckLayersTest(unittest.TestCase):
    # (file, its text, a part of the expected report or None for clean)
    CASES = [
        ("platform/ui/Button.h", '#include "platform/render/Mesh.h"\n', None),
        ("platform/ui/Button.h", '#include "platform/math/Vector.h"\n', None),
        ("platform/ui/Button.cpp", '#include <SDL.h>\n', None),
        ("platform/render/GlThing.h", '#include <epoxy/gl.h>\n', None),
        ("platform/physics/detail/World.h", '#include <btBulletDynamicsCommon.h>\n', None),
        ("game/hud/Hud.cpp", '#include "platform/ui/Button.h"\n', None),
        ("game/hud/Hud.cpp", '#include <SDL.h>\n', None),
        ("platform/core/Engine.cpp", '#include "game/hud/Hud.h"\n', "the engine includes the game"),
        ("platform/render/Mesh.cpp", '#include "platform/ui/Button.h"\n', "ui is not among its dependencies"),
        ("platform/physics/Body.h", '#include "platform/render/Mesh.h"\n', "render is not among"),
        ("platform/core/Log.h", '  #  include "platform/physics/Body.h"\n', "physics is not among"),
        ("platform/physics/Body.h", '#include <btBulletDynamicsCommon.h>\n', "the Bullet header"),
        ("platform/render/Window.h", '#include <SDL2/SDL.h>\n', "the SDL header"),
        ("platform/render/Mesh.h", '#include <epoxy/gl.h>\n', "the GL header"),
        ("platform/render/Mesh.h", '#include "platform/render/GlThing.h"\n', "includes the private"),
        ("game/hud/Hud.h", '#include <imgui.h>\n', "a game header includes the imgui header"),
        ("game/hud/Hud.h", '#include <AL/al.h>\n', "the OpenAL header"),
        ("game/hud/Hud.cpp", '#include "platform/physics/detail/World.h"\n', "private engine header"),
        ("platform/audio/Clip.cpp", '#include "platform/core/Log.h"\n', "belongs to no rw_subsystem"),
    ]

    def test_each_rule(self):
        for rel, text, expected in self.CASES:
            with self.subTest(file=rel, include=text.strip()), tempfile.TemporaryDirectory() as temp:
                root = pathlib.Path(temp)
                write(root, "CMakeLists.txt", CMAKE)
                write(root, "src/" + rel, text)
                problems = check_layers.check(root)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(expected, problems[0])
                    self.assertTrue(problems[0].startswith(f"src/{rel}"), problems[0])

    def test_the_repository_passes(self):
        root = pathlib.Path(__file__).resolve().parent.parent
        self.assertEqual(check_layers.check(root), [])


if __name__ == "__main__":
    unittest.main()
