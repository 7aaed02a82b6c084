#!/usr/bin/python3
"""The teacher's pages in headless Chromium, then the app finding what the teacher set.

A fresh reference server with the demo catalogue and one teacher; Chromium (through Debian's
chromedriver and python3-selenium) signs in, creates a class, adds the demo pupil, sets homework,
uploads a small General MIDI drum file made here and opens the pupil's page, photographing each
page at a phone's and a desktop's width. Then the rhythmpad app, headless with a script, logs on as
the demo pupil and must list the homework under 作业 and the new song in its course.
"""

import argparse
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

TEACHER, PASSWORD = "王老师", "teach-pass-1"
DEMO_MOBILE, DEMO_PASSWORD = "13800000000", "rhythm123"
CLASS_NAME, SONG_TITLE = "周六小鼓班", "老师的新曲"
HOMEWORK = {"beats": "2", "rhythm": "2", "bpm": "92", "time": "75", "points": "6"}
WIDTHS = {"phone": (390, 844, True), "desktop": (1280, 900, False)}


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def drum_midi():
    """Four bars of a rock beat at 120 BPM on channel 10: hi-hat eighths, snare on 2 and 4."""
    def var(n):
        out = [n & 0x7F]
        while n > 0x7F:
            n >>= 7
            out.insert(0, 0x80 | (n & 0x7F))
        return bytes(out)

    events = bytearray()
    events += var(0) + bytes([0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20])  # 500000 µs a quarter
    events += var(0) + bytes([0xFF, 0x58, 0x04, 4, 2, 24, 8])
    for i in range(4 * 8):
        events += var(0 if i == 0 else 240) + bytes([0x99, 42, 90])
        if i % 4 == 2:
            events += var(0) + bytes([0x99, 38, 112])
    events += var(240) + bytes([0xFF, 0x2F, 0x00])
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
    return header + b"MTrk" + struct.pack(">I", len(events)) + bytes(events)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(url, seconds=60):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            with urllib.request.urlopen(url, timeout=2):
                return
        except Exception:
            time.sleep(0.2)
    fail("the server did not answer at " + url)


def start_chromium(profile):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    if not chromium or not driver:
        fail("chromium and chromedriver must be on PATH (Debian: chromium chromium-driver)")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", "--user-data-dir=" + profile, "--lang=zh-CN"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # the sandbox refuses to run as root
    return webdriver.Chrome(service=Service(driver), options=options)


class Walk:
    def __init__(self, browser, base, shots):
        self.browser, self.base, self.shots = browser, base, shots
        self.taken = []

    def open(self, path):
        self.browser.get(self.base + path)

    def shoot(self, name):
        for width_name, (width, height, mobile) in WIDTHS.items():
            self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
            # The whole page, however long.
            full = self.browser.execute_script("return document.documentElement.scrollHeight")
            self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": max(height, full), "deviceScaleFactor": 1, "mobile": mobile})
            wide = self.browser.execute_script("return document.documentElement.scrollWidth")
            if wide > width + 1:
                fail("%s at %s width: the page is %d px wide, wider than the screen's %d" % (name, width_name, wide, width))
            path = os.path.join(self.shots, "%s-%s.png" % (name, width_name))
            if not self.browser.save_screenshot(path):
                fail("no screenshot " + path)
            self.taken.append(path)
        self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def text(self):
        # Right after a submit the old page may still be there, or be going, or the new one may
        # not have its body yet: read the new one.
        for _ in range(50):
            try:
                return self.browser.find_element(By.TAG_NAME, "body").text
            except (StaleElementReferenceException, NoSuchElementException):
                time.sleep(0.1)
        return self.browser.find_element(By.TAG_NAME, "body").text

    def expect(self, what, where, seconds=10):
        # A form's answer is a new page; wait for it instead of reading the page it replaces.
        deadline = time.time() + seconds
        while what not in self.text():
            if time.time() > deadline:
                fail("%s: no \"%s\" on %s\n%s" % (where, what, self.browser.current_url, self.text()))
            time.sleep(0.1)

    def fill(self, form, values):
        for name, value in values.items():
            field = form.find_element(By.NAME, name)
            field.clear()
            field.send_keys(value)


def browser_part(walk, midi_file):
    b = walk.browser
    walk.open("/teacher/")
    if not b.current_url.endswith("/teacher/login"):
        fail("an unknown browser was not sent to the log-on page: " + b.current_url)
    walk.shoot("1-login")
    form = b.find_element(By.CSS_SELECTOR, "form[action='/teacher/login']")
    walk.fill(form, {"name": TEACHER, "password": "wrong-password"})
    form.submit()
    walk.expect("用户名或密码不正确", "a wrong password")
    form = b.find_element(By.CSS_SELECTOR, "form[action='/teacher/login']")
    walk.fill(form, {"name": TEACHER, "password": PASSWORD})
    form.submit()
    walk.expect("我的班级", "after signing in")
    cookies = {c["name"]: c for c in b.get_cookies()}
    session = cookies.get("rp_teacher")
    if not session or not session.get("httpOnly") or session.get("sameSite") != "Strict":
        fail("the session cookie is not HttpOnly and SameSite=Strict: %r" % session)

    form = b.find_element(By.CSS_SELECTOR, "form[action='/teacher/classes']")
    walk.fill(form, {"name": CLASS_NAME})
    form.submit()
    walk.expect("班级里还没有学生", "a new class")
    class_url = b.current_url
    form = b.find_element(By.CSS_SELECTOR, "form[action$='/pupils']")
    walk.fill(form, {"mobile": DEMO_MOBILE})
    form.submit()
    walk.expect("演示同学", "the class after adding the demo pupil")
    form = b.find_element(By.CSS_SELECTOR, "form[action$='/homework']")
    walk.fill(form, HOMEWORK)
    due = time.strftime("%Y-%m-%d", time.gmtime(time.time() + 8 * 3600 + 7 * 86400))
    # A date field takes the date as the browser's locale writes it; its value is set directly.
    b.execute_script("arguments[0].value = arguments[1]", form.find_element(By.NAME, "due"), due)
    form.submit()
    walk.expect("作业已布置给班级里的每位学生", "after setting homework")
    walk.expect("0 / 1", "the homework list of the class")
    walk.shoot("2-class")
    walk.open("/teacher/")
    walk.expect(CLASS_NAME, "the class list")
    walk.shoot("3-classes")

    walk.open("/teacher/songs")
    form = b.find_element(By.CSS_SELECTOR, "form[action='/teacher/songs']")
    form.find_element(By.NAME, "midi").send_keys(midi_file)
    walk.fill(form, {"title": SONG_TITLE})
    Select(form.find_element(By.NAME, "course")).select_by_value("1")
    form.submit()
    walk.expect("已添加《%s》" % SONG_TITLE, "after the upload")
    walk.shoot("4-songs")

    b.get(class_url)
    b.find_element(By.LINK_TEXT, "演示同学").click()
    walk.expect("近 30 天每天练习", "the pupil's page")
    walk.expect("曲目成绩", "the pupil's page")
    if len(b.find_elements(By.CSS_SELECTOR, "svg rect.bar")) != 30:
        fail("the practice chart has not one bar a day for 30 days")
    walk.expect("拍号 2 · 节奏型 2 · 92 BPM", "the pupil's homework history")
    walk.shoot("5-pupil")


APP_SCRIPT = """\
wait-form UILogOn 300
step 0.2
click UILogOnForm/GoDeal/Panel/Buttons/BtnSure
click UILogOnForm/Agree/TgAgree
click UILogOnForm/BtnLogOn
wait-form UIPhoneLogOn
step 0.5
type UIPhoneLogOnForm/InputPhone {mobile}
type UIPhoneLogOnForm/InputPwd {password}
click UIPhoneLogOnForm/BtnConfirm
wait-idle 300
wait-form UIMain 20
wait-idle
step 1
click UIMainForm/BtnWork
wait-form UIWork
step 0.5
wait-idle
step 1
screenshot app-homework
texts
click UIWorkForm/BtnClose
step 1
click UIMainForm/BtnCourse
wait-form UICourseSelect
step 0.2
wait-idle
step 1
click UICourseSelect/Levels/BtnInitiation
wait-form UIGameList
step 0.2
wait-idle
step 0.5
wait-idle
step 0.5
wait-idle
step 1
click UIGameListForm/Tabs/BtnPractice
step 0.2
wait-idle
step 0.5
wait-idle
step 1
texts
# The new song is the last of the row: bring it into view for the picture.
drag UIGameListForm/SongList -700 0
step 1
drag UIGameListForm/SongList -700 0
step 1.5
screenshot app-song
"""


def app_part(app, data_dir, base, scratch, shots):
    config = os.path.join(scratch, "app-config.json")
    with open(config, "w") as f:
        json.dump({"Http": {"WebAccountUrl": base}}, f)
    script = os.path.join(scratch, "find-homework-and-song.txt")
    with open(script, "w") as f:
        f.write(APP_SCRIPT.format(mobile=DEMO_MOBILE, password=DEMO_PASSWORD))
    args = [app, "--script", script, "--config", config, "--user-dir", os.path.join(scratch, "app-user"),
            "--screenshot", shots]
    if data_dir:
        args += ["--data-dir", data_dir]
    run = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=400)
    out = run.stdout.decode("utf-8", "replace")
    if run.returncode != 0:
        fail("the app script failed (%d):\n%s" % (run.returncode, out[-4000:]))
    texts = [line for line in out.splitlines() if "\t" in line]
    work = [line for line in texts
            if "/UIWorkForm/" in line and "/TxtBpm\t" in line and line.split("\t", 1)[1] == HOMEWORK["bpm"]]
    if not work:
        fail("the homework screen lists no task at %s BPM:\n%s" % (HOMEWORK["bpm"], "\n".join(texts)))
    songs = [line for line in texts if "/UIGameListForm/SongList/" in line and line.split("\t", 1)[1] == SONG_TITLE]
    if not songs:
        fail("the course's practice songs do not list %s:\n%s" % (SONG_TITLE, "\n".join(texts)))
    print("app: homework " + work[0])
    print("app: song " + songs[0])
    return [os.path.join(shots, "app-homework.png"), os.path.join(shots, "app-song.png")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--app", required=True)
    parser.add_argument("--data-dir", default="")
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="rp-teacher-walk-")
    server = browser = None
    try:
        data = os.path.join(scratch, "server")
        password_file = os.path.join(scratch, "pw.txt")
        with open(password_file, "w") as f:
            f.write(PASSWORD + "\n")
        subprocess.run([args.server, "admin", "teacher", "add", TEACHER, "--password-file", password_file,
                        "--data", data], check=True)
        port = free_port()
        server = subprocess.Popen([args.server, "--data", data, "--port", str(port), "--game-port", "0", "--quiet"],
                                  stdout=subprocess.DEVNULL)
        base = "http://127.0.0.1:%d" % port
        wait_for(base + "/teacher/login")

        midi_file = os.path.join(scratch, "groove.mid")
        with open(midi_file, "wb") as f:
            f.write(drum_midi())
        browser = start_chromium(os.path.join(scratch, "chromium-profile"))
        walk = Walk(browser, base, args.shots)
        browser_part(walk, midi_file)
        browser.quit()
        browser = None
        taken = walk.taken + app_part(args.app, args.data_dir, base, scratch, args.shots)
        for path in taken:
            if not os.path.isfile(path) or os.path.getsize(path) < 1000:
                fail("no picture at " + path)
        print("screenshots:")
        for path in taken:
            print("  " + path)
    finally:
        if browser:
            browser.quit()
        if server:
            server.terminate()
            server.wait(timeout=20)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
