"""What the window tests, bench/frames.py and the scripts that drive the real program share.

- picture: pictures of the screen and the colours the program draws in (no X needed);
- program: the program under test as a process, where its window starts (no X needed);
- waiting: waiting for a condition with a deadline;
- server: an Xvfb of its own, window managers in it, XTEST input and screenshots;
- window_test: the window tests' base class and the main of a test file.

Imported by name with tests/ on the path: ctest sets PYTHONPATH for the window tests, and a
script run by hand puts tests/ at the front of sys.path itself.
"""
