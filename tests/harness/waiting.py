"""Waiting for something to happen, with a deadline that fails the test."""

import time


def wait_until(condition, timeout, what, interval=0.02):
    """Polls condition until it returns something true, and returns that; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)
