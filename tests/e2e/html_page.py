#!/usr/bin/env python3
"""Opens an exported book page in headless Chromium, driven over its DevTools pipe.

Usage: html_page.py PAGE.html WORK_DIR OUT_PREFIX MENU_RGB ENTRY_RGB BUTTON_WORD

Checks, each with a deadline:
  - the chapter menu's items stand on MENU_RGB ("rrggbb") in a screenshot of the page;
  - a mouse click on the first button BUTTON_WORD opens a pop-up whose text box is ENTRY_RGB in
    a screenshot, and which holds the entry's text.
Screenshots are written to OUT_PREFIX-menu.png and OUT_PREFIX-entry.png. Exit code 0 when all
hold; else a message on standard error and 1.
"""
import base64
import json
import os
import select
import subprocess
import sys
import time

DEADLINE = float(os.environ.get("TW_DEADLINE", "45"))
WIDTH, HEIGHT = 1000, 700


class Browser:
    def __init__(self, work):
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()

        # Chromium reads its commands from fd 3 and answers on fd 4. A pipe's own number may
        # already be 3 or 4, where dup2 keeps its close-on-exec flag: it is cleared after.
        def fds():
            read_end, write_end = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)
            os.set_inheritable(3, True)
            os.set_inheritable(4, True)

        args = ["timeout", "-k", "5", "120", "chromium", "--headless", "--disable-gpu",
                "--remote-debugging-pipe", "--user-data-dir=" + os.path.join(work, "profile"),
                "--no-first-run", "--hide-scrollbars", "--window-size=%d,%d" % (WIDTH, HEIGHT)]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        self.log = open(os.path.join(work, "chromium.log"), "wb")
        self.process = subprocess.Popen(args, preexec_fn=fds, close_fds=False,
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=self.log)
        os.close(to_child_r)
        os.close(from_child_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def close(self):
        try:
            self.process.terminate()
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()

    def _read_message(self, until):
        while b"\0" not in self.buffer:
            if time.monotonic() > until:
                raise TimeoutError("no answer from chromium")
            ready, _, _ = select.select([self.from_child], [], [], 0.5)
            if ready:
                chunk = os.read(self.from_child, 65536)
                if not chunk:
                    raise RuntimeError("chromium closed its pipe")
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        until = time.monotonic() + DEADLINE
        while True:
            answer = self._read_message(until)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            self.events.append(answer)

    def wait_event(self, method, until):
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method:
                    return self.events.pop(i)
            self.events.append(self._read_message(until))


def pixels(png_path):
    """The screenshot as (width, height, rgb bytes), by ImageMagick."""
    ppm = subprocess.run(["timeout", "30", "convert", png_path, "-depth", "8", "ppm:-"],
                         check=True, stdout=subprocess.PIPE).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, ppm[at + 1:]


def pixel(image, x, y):
    width, _, data = image
    at = 3 * (int(y) * width + int(x))
    return data[at:at + 3].hex()


def main():
    page, work, prefix, menu_rgb, entry_rgb, word = sys.argv[1:7]
    browser = Browser(work)
    try:
        target = browser.call("Target.createTarget", url="about:blank")["targetId"]
        session = browser.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        browser.call("Page.enable", session)
        browser.call("Emulation.setDeviceMetricsOverride", session, width=WIDTH, height=HEIGHT,
                     deviceScaleFactor=1, mobile=False)
        browser.call("Page.navigate", session, url="file://" + os.path.abspath(page))
        browser.wait_event("Page.loadEventFired", time.monotonic() + DEADLINE)

        def evaluate(expression):
            result = browser.call("Runtime.evaluate", session, expression=expression,
                                  returnByValue=True)
            return result["result"].get("value")

        def screenshot(name):
            data = browser.call("Page.captureScreenshot", session, format="png")["data"]
            path = prefix + "-" + name + ".png"
            with open(path, "wb") as f:
                f.write(base64.b64decode(data))
            return pixels(path)

        # The first menu item's left padding: nothing is drawn there but its background.
        item = evaluate("(() => { const r = document.querySelector('nav.menu a')"
                        ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
        if not item:
            raise RuntimeError("the page has no chapter menu")
        x, y = item[0] + 4, item[1] + item[3] / 2
        until = time.monotonic() + DEADLINE
        while True:
            seen = pixel(screenshot("menu"), x, y)
            if seen == menu_rgb:
                break
            if time.monotonic() > until:
                raise RuntimeError("the menu item at %d,%d is #%s, not #%s" % (x, y, seen, menu_rgb))
            time.sleep(0.2)

        # A real click on the button, where the browser lays it out.
        button = evaluate(
            "(() => { const a = [...document.querySelectorAll('a.bt')].find("
            "b => b.textContent.trim() == %s); a.scrollIntoView({block: 'center'});"
            " const r = a.getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2, a.hash]; })()" % json.dumps(word))
        if not button:
            raise RuntimeError("no button " + word)
        bx, by, entry_id = button
        for kind in ("mousePressed", "mouseReleased"):
            browser.call("Input.dispatchMouseEvent", session, type=kind, x=bx, y=by,
                         button="left", clickCount=1)
        until = time.monotonic() + DEADLINE
        while True:
            box = evaluate(
                "(() => { const e = document.querySelector('%s .box');"
                " if (!e || getComputedStyle(e.parentElement).display == 'none') return null;"
                " const r = e.getBoundingClientRect();"
                " return [r.left, r.top, r.width, r.height, e.innerText]; })()" % entry_id)
            if box:
                seen = pixel(screenshot("entry"), box[0] + 6, box[1] + box[3] / 2)
                if seen == entry_rgb:
                    break
            if time.monotonic() > until:
                raise RuntimeError("the click on %s did not show its entry %s in #%s (%s)"
                                   % (word, entry_id, entry_rgb, box))
            time.sleep(0.2)
        print(box[4])
        return 0
    except Exception as error:
        print("html_page.py: %s" % error, file=sys.stderr)
        return 1
    finally:
        browser.close()


if __name__ == "__main__":
    sys.exit(main())
