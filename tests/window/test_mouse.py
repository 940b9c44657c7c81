#!/usr/bin/env python3
"""Dragging with the mouse turns the scene and moves it nearer, and only while a button is held.

One clump with nobody to pull it stays where it was laid out, so its swarm stays in one place
on the screen; what the drags do to that place is what the tests look at.
"""

from harness.program import START
from harness.window_test import WindowTest, main

LEFT, RIGHT = 1, 3
WINDOW_X, WINDOW_Y = START[:2]


def screen(x, y):
    """The screen position of a point given in the window's own pixels."""
    return (WINDOW_X + x, WINDOW_Y + y)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


class Mouse(WindowTest):
    def start_one_swarm(self):
        """Starts one swarm well away from the window's centre; returns its centre there."""
        self.program, self.window = self.x.start_program(300, 1)
        picture = self.x.green_picture(self.window)
        for _ in range(30):
            centre = picture.count() and picture.centre()
            if centre and dot(centre, centre) >= 25**2:
                return centre
            # Too near the middle to see it move: lay the scene out afresh, and look at a frame
            # of the new layout, not at one drawn before the key was read.
            picture = self.x.keys_shown(self.window, "0", at=screen(256, 256))
        self.fail("no layout put the swarm away from the window's centre")

    def wait_centre(self, test, what):
        return self.x.wait_picture(
            self.window, lambda p: p.count() and test(p.centre()), f"the swarm {what}"
        )

    def test_left_drag_turns_and_stops_at_release(self):
        start = self.start_one_swarm()
        # Half a turn about both axes is half a turn in the picture's own plane: every point
        # is drawn mirrored through the window's centre.
        turned = lambda c: dot(c, start) < -0.5 * dot(start, start)
        unturned = lambda c: dot(c, start) > 0.5 * dot(start, start)
        self.x.move_pointer(*screen(100, 100))
        self.x.press(LEFT)
        self.x.move_pointer(*screen(280, 280))
        self.wait_centre(turned, "mirrored by a half turn")
        # Back to where the button went down: the turn is undone, the drag follows the pointer.
        self.x.move_pointer(*screen(100, 100))
        self.wait_centre(unturned, "back after the drag returned")
        self.x.move_pointer(*screen(280, 280))
        self.wait_centre(turned, "mirrored again")
        self.x.release(LEFT)
        # With the button up the pointer no longer turns anything.
        self.x.move_pointer(*screen(100, 100))
        self.x.move_pointer(*screen(120, 90))
        after = self.x.wait_frames(self.window)
        self.assertTrue(turned(after.centre()), f"moved with no button held: {after.centre()}")
        # A second drag starts from the current turn instead of jumping to the pointer.
        self.x.drag(LEFT, screen(120, 90), screen(120 + 180, 90 + 180))
        self.wait_centre(unturned, "back after a second half turn")
        self.assertQuits(self.program, screen(256, 256))

    def test_right_drag_brings_nearer_and_stops_at_release(self):
        self.start_one_swarm()
        far = self.x.wait_frames(self.window).reach()
        # Dragging down 600 pixels takes the camera from 1500 units to 900: the swarm's place
        # and size on the screen grow by 1500 / 900 or more.
        nearer = lambda p: p.count() and p.reach() > 1.35 * far
        back = lambda p: p.count() and p.reach() < 1.15 * far
        self.x.move_pointer(*screen(256, 20))
        self.x.press(RIGHT)
        self.x.move_pointer(*screen(256, 620))
        self.x.wait_picture(self.window, nearer, "the swarm to come nearer")
        self.x.move_pointer(*screen(256, 20))
        self.x.wait_picture(self.window, back, "the swarm to go back")
        self.x.move_pointer(*screen(256, 620))
        self.x.wait_picture(self.window, nearer, "the swarm to come nearer again")
        self.x.release(RIGHT)
        # Released: moving the pointer up again moves nothing.
        self.x.move_pointer(*screen(256, 20))
        released = self.x.wait_frames(self.window)
        self.assertTrue(nearer(released), f"moved with no button held: {released.reach()}/{far}")
        # The drag mode ended with the release: a left drag of 360 pixels now makes a whole
        # turn, which leaves the picture as it was, where 360 units nearer would not.
        self.x.drag(LEFT, screen(256, 20), screen(256, 380))
        turned = self.x.wait_frames(self.window)
        self.assertAlmostEqual(turned.reach() / released.reach(), 1.0, delta=0.15)
        self.assertQuits(self.program, screen(256, 256))

    def test_right_release_without_its_press_leaves_left_drags_turning(self):
        start = self.start_one_swarm()
        far = self.x.wait_frames(self.window).reach()
        # Pressed on the desktop beside the window, released inside it: the window sees only
        # the release, and the motion before it. That motion turns the scene from the start's
        # anchors, by whole turns where it ends.
        self.x.press(RIGHT, at=(800, 800))
        self.x.release(RIGHT, at=screen(360, 360))
        turned = lambda p: p.count() and dot(p.centre(), start) < -0.5 * dot(start, start)
        # A left drag must still turn the scene, by half a turn, and leave the distance alone:
        # 180 units nearer would spread the swarm out by a fifth or more.
        self.x.drag(LEFT, screen(100, 100), screen(280, 280))
        after = self.x.wait_picture(self.window, turned, "the swarm mirrored by a half turn")
        self.assertAlmostEqual(after.reach() / far, 1.0, delta=0.1)
        self.assertQuits(self.program, screen(256, 256))


if __name__ == "__main__":
    main()
