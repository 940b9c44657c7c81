#!/usr/bin/env python3
"""Windows with almost no drawing area: every key still works, and the scene comes back."""

from harness.picture import BLACK, GREEN
from harness.program import INSIDE, START
from harness.window_test import WindowTest, main

X_BAD_VALUE = 2


class TinyWindow(WindowTest):
    def shrink_then_use_every_scene_key(self, width, height):
        """Shrinks the window, presses 0 to 9 in it, grows it again: the scene must be drawn."""
        program, window = self.x.start_program(300, 3)
        self.x.resize(window, width, height)
        self.x.wait_geometry(window, (*START[:2], width, height))
        # The pointer on the window's top left pixel: focus follows it, even into a 1 by 1 window.
        for key in "0123456789":
            self.x.keys(key, at=START[:2])
        self.assertTrue(program.alive(), program.stderr())
        self.x.resize(window, *START[2:])
        self.x.wait_geometry(window, START)
        # The keys were handled in order before the resize. Seeding in the tiny window laid out
        # a scene that a large one shows again.
        picture = self.x.green_picture(window)
        self.assertEqual(picture.colours(), {BLACK, GREEN})
        self.x.next_picture(window, picture)
        # Small again, and Esc still ends it at once.
        self.x.resize(window, width, height)
        self.x.wait_geometry(window, (*START[:2], width, height))
        self.assertQuits(program, START[:2])

    def test_one_by_one(self):
        self.shrink_then_use_every_scene_key(1, 1)

    def test_three_by_three(self):
        self.shrink_then_use_every_scene_key(3, 3)

    def test_one_pixel_high(self):
        self.shrink_then_use_every_scene_key(512, 1)

    def test_one_pixel_wide(self):
        self.shrink_then_use_every_scene_key(1, 512)

    def test_no_height_is_refused_by_the_server(self):
        # X has no windows without height: the server answers BadValue and the window keeps its
        # size. The program must carry on as before.
        program, window = self.x.start_program(300, 3)
        self.assertEqual(self.x.configure(window, check=False, width=512, height=0), X_BAD_VALUE)
        self.assertEqual(self.x.geometry(window), START)
        self.x.next_picture(window, self.x.green_picture(window))
        self.assertQuits(program, INSIDE)


if __name__ == "__main__":
    main()
