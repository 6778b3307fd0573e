#!/usr/bin/python3
"""A walk through the installed program under a real X server.

Installs the built program into a fresh folder, starts an X server of its own
with a window manager, and drives the real binary only through xdotool's
keyboard and mouse: login, a new catalog, two cards typed through the Enter
chain, a photo, an attachment, a search, a card printed to PDF, the export,
the slide show, a password change and a login with the new password. Then it
checks the files the program left behind, byte for byte.

On failure the root window's picture and the program's standard error are
kept in the output folder and their paths printed.
"""

import argparse
import os
import re
import select
import shlex
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
import walkcheck  # noqa: E402

SCREEN = (1280, 1024)
# VELBANO_WALK_DISPLAYS="52,62" picks other displays, for walks run side by side.
DISPLAYS = [int(n) for n in os.environ.get("VELBANO_WALK_DISPLAYS", "").replace(",", " ").split()] or range(70, 80)
FIRST_PASSWORD = "FRANCOBOLLO"
NEW_PASSWORD = "Nuova-Chiave7"  # stored upper case; typed back in lower case
CATALOG = "Città filateliche"
# Keys added to the keyboard for what the walk types.
EXTRA_KEYS = ["agrave Agrave", "egrave Egrave", "igrave Igrave", "ograve Ograve", "ugrave Ugrave", "EuroSign",
              "degree"]


class WalkFailure(Exception):
    pass


def log(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)


def ere(text):
    """The literal `text` as an anchored POSIX extended regular expression."""
    return "^" + re.sub(r"([.\[\](){}*+?|^$\\])", r"\\\1", text) + "$"


class Display:
    """An Xvfb server on a free display of DISPLAYS, with openbox on it."""

    def __init__(self, out):
        self.out = out
        self.server = None
        self.wm = None
        self.name = None

    def start(self):
        # A display in use makes the server give up at once; a stale lock
        # file it clears itself.
        for number in DISPLAYS:
            if self._try_server(number):
                self.name = f":{number}"
                break
        if not self.name:
            raise WalkFailure("no free X display among " + ", ".join(f":{n}" for n in DISPLAYS))
        ready = os.path.join(self.out, "openbox-ready")
        # The window manager's own settings, not the user's.
        home = os.path.join(self.out, "home")
        os.makedirs(home, exist_ok=True)
        self.wm = subprocess.Popen(
            ["openbox", "--sm-disable", "--startup", f"touch {shlex.quote(ready)}"],
            env=dict(self.env(), HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config")),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(ready), 30, "the window manager to start")
        self._map_keys()
        log(f"X server {self.name} with openbox")

    def _map_keys(self):
        """Gives the accented letters, the euro and the degree sign keys of
        their own. Without them xdotool maps each such character to a spare
        key just for the keystroke, and the program may read the key after
        the mapping is gone, losing the character."""
        table = subprocess.run(["xmodmap", "-pke"], env=self.env(), capture_output=True, text=True,
                               check=True, timeout=30).stdout
        spare = [int(m) for m in re.findall(r"^keycode\s+(\d+) =\s*$", table, re.M) if int(m) > 8]
        if len(spare) < len(EXTRA_KEYS):
            raise WalkFailure("the X server's keyboard has too few spare keys")
        expressions = []
        for keycode, keysyms in zip(spare, EXTRA_KEYS):
            expressions += ["-e", f"keycode {keycode} = {keysyms}"]
        subprocess.run(["xmodmap", *expressions], env=self.env(), check=True, timeout=30)

    def _try_server(self, number):
        """Starts Xvfb on `number`; False when another server took it first."""
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", f":{number}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp",
             "-displayfd", str(write_end)],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            answer = self._display_number(read_end)
        finally:
            os.close(read_end)
        if answer.strip() == str(number).encode():
            self.server = server
            return True
        server.kill()
        server.wait()
        return False

    @staticmethod
    def _display_number(read_end):
        """The server writes its display number and a line feed once it
        accepts clients, and closes the pipe unwritten when it cannot take the
        display. It dies if the pipe closes before the line feed."""
        answer = b""
        deadline = time.monotonic() + 30
        while not answer.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            piece = os.read(read_end, 16) if ready else b""
            if not piece:
                break
            answer += piece
        return answer

    def env(self):
        return dict(os.environ, DISPLAY=self.name)

    def visible_windows(self):
        """The titles of the visible windows, the active one marked with a star."""
        def xdotool(*args):
            return subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True,
                                  timeout=30).stdout.rstrip("\n")
        active = xdotool("getactivewindow")
        titles = []
        for wid in xdotool("search", "--onlyvisible", "--name", ".").split():
            titles.append(("*" if wid == active else "") + repr(xdotool("getwindowname", wid)))
        return ", ".join(titles) or "none"

    def stop(self):
        for process in (self.wm, self.server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def wait_for(condition, timeout, what, program=None):
    """Polls `condition` until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if program is not None and program.poll() is not None:
            raise WalkFailure(f"the program ended (status {program.returncode}) while waiting for {what}")
        if time.monotonic() > deadline:
            raise WalkFailure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.1)


class Driver:
    """Keyboard and mouse for one run of the program, through xdotool."""

    def __init__(self, display, folder, out, run):
        self.display = display
        self.out = out
        self.stderr_path = os.path.join(out, f"velbano-{run}.stderr")
        # A home of its own: the file dialogs remember their folders there.
        home = os.path.join(out, "home")
        env = dict(display.env(), QT_QPA_PLATFORM="xcb", HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_RUNTIME_DIR=os.path.join(home, "runtime"), LC_ALL="C.UTF-8")
        os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        log(f"starting {folder}/velbano (run {run})")
        with open(self.stderr_path, "wb") as err:
            self.program = subprocess.Popen([os.path.join(folder, "velbano")], cwd=out, env=env,
                                            stdout=subprocess.DEVNULL, stderr=err)

    def xdo(self, *args):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.display.env(), capture_output=True,
                                text=True, timeout=60)
        if result.returncode != 0 and args[0] != "search":
            raise WalkFailure(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout.split()

    def find(self, title):
        return self.xdo("search", "--onlyvisible", "--name", ere(title))

    def window(self, title, timeout=30):
        """Waits for the visible window called `title` and makes it active."""
        wid = wait_for(lambda: self.find(title), timeout, f'the window "{title}"', self.program)[-1]
        self.xdo("windowactivate", "--sync", wid)
        wait_for(lambda: self._active() == wid, 10, f'"{title}" to take the focus', self.program)
        return wid

    def _active(self):
        result = subprocess.run(["xdotool", "getactivewindow"], env=self.display.env(), capture_output=True,
                                text=True, timeout=30)
        return result.stdout.strip()

    def gone(self, wid, title, timeout=30):
        wait_for(lambda: wid not in self.find(title), timeout, f'the window "{title}" to close', self.program)

    def size(self, wid):
        fields = dict(line.split("=", 1) for line in self.xdo("getwindowgeometry", "--shell", wid))
        return int(fields["WIDTH"]), int(fields["HEIGHT"])

    def maximised(self, title):
        """A maximised window, once the window manager has given it the screen."""
        wid = self.window(title)
        wait_for(lambda: self.size(wid)[0] > SCREEN[0] - 100, 30, f'"{title}" to be maximised', self.program)
        return wid

    def click(self, wid, x, y, panel=None, repeat=1):
        """Clicks at (x, y) of the window, or of its centred panel of size `panel`."""
        if panel:
            width, height = self.size(wid)
            x += (width - panel[0]) // 2
            y += (height - panel[1]) // 2
        self.xdo("mousemove", "--window", wid, x, y)
        self.xdo("click", "--repeat", repeat, "--delay", 120, 1)

    def type(self, text):
        if text:
            self.xdo("type", "--delay", 40, "--", text)

    def key(self, *keys):
        self.xdo("key", "--delay", 60, *keys)

    def answer(self, title, keys=("Return",), timeout=30):
        """Waits for a message box and answers it from the keyboard."""
        wid = self.window(title, timeout)
        # Return presses the default button whatever has the focus, so it is
        # safe to send again; keys that move the focus are not.
        if tuple(keys) == ("Return",):
            self.until_gone(wid, title, lambda: self.key(*keys))
        else:
            self.until_gone(wid, title, lambda: self.key(*keys), attempts=1, patience=30)

    def until_gone(self, wid, title, keys, attempts=3, patience=15):
        """Sends `keys` to the window `wid` until it closes. On a busy
        machine a window may be mapped and active before it takes keys; the
        keys are sent again only while that same window is still open and has
        been given the focus again, so they can never reach another window."""
        for attempt in range(1, attempts + 1):
            keys()
            try:
                self.gone(wid, title, patience)
                return
            except WalkFailure:
                if attempt == attempts:
                    raise
            if wid not in self.find(title):
                return
            log(f'"{title}" still open: keys sent again')
            self.xdo("windowactivate", "--sync", wid)
            wait_for(lambda: self._active() == wid, 10, f'"{title}" to take the focus', self.program)

    def exited(self, timeout=30):
        wait_for(lambda: self.program.poll() is not None, timeout, "the program to end")
        if self.program.returncode != 0:
            raise WalkFailure(f"the program ended with status {self.program.returncode}")

    def stop(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()


# Places of controls (x, y of a point inside them) and the panels they lie on.
LAUNCHER = (995, 692)
CATALOG_PANEL = (996, 692)
LOGIN_PANEL = (360, 378)
CHANGE_PANEL = (385, 390)
YES = ("Tab", "space")  # the confirmation's "Sì"; "No" has the focus


def login(d, password):
    d.window(" Velbano - Autenticazione")
    d.type(password)
    d.key("Return")
    return d.maximised(" Velbano")


def create_catalog(d, launcher):
    d.click(launcher, 30 + 221, 520 + 40, LAUNCHER)  # btnAnagrafica
    wid = d.maximised(" Velbano - Creazione catalogo filatelico")
    d.type(CATALOG)
    d.click(wid, 752 + 96, 588 + 29, LAUNCHER)  # btnApplica
    d.answer(" Informazione")
    d.gone(wid, " Velbano - Creazione catalogo filatelico")


def open_catalog(d, launcher):
    d.click(launcher, 522 + 221, 520 + 40, LAUNCHER)  # btnPratiche
    wid = d.maximised(" Velbano - Apertura catalogo filatelico")
    d.click(wid, 34 + 200, 224 + 12, LAUNCHER)  # the first entry of lstFiles
    d.click(wid, 758 + 96, 594 + 29, LAUNCHER)  # btnApri
    return d.maximised(" Velbano - Catalogo filatelico")


def type_card(d, card):
    """Types the 25 fields through the Enter chain, from the description on."""
    for text in card.fields:
        d.type(text)
        d.key("Return")


def save_card(d, catalog, path, records):
    # The catalog window has the focus before the click, so the click
    # reaches it even on a busy machine.
    d.window(" Velbano - Catalogo filatelico")
    d.click(catalog, 104 + 18, 26 + 19, CATALOG_PANEL)  # cmdSalva
    d.answer(" Informazione", timeout=60)
    size = records * walkcheck.RECORD_SIZE
    wait_for(lambda: os.path.exists(path) and os.path.getsize(path) == size, 10,
             f"the catalog file to hold {records} records")
    log(f"card saved, {records} record(s) on disk")


def choose_file(d, title, path):
    """Qt's own file dialog: the file name field has the focus."""
    wid = d.window(title)
    d.type(path)
    d.key("Return")
    d.gone(wid, title)


def enter_cards(d, catalog, folder, cards, photo, attachment):
    path = os.path.join(folder, CATALOG + ".fil")
    type_card(d, cards[0])
    d.click(catalog, 38 + 54, 430 + 20, CATALOG_PANEL)  # btnCaricaFoto
    choose_file(d, "Selezionare un file di immagine in formato Jpeg o Bitmap.", photo)
    save_card(d, catalog, path, 1)

    d.click(catalog, 24 + 18, 26 + 19, CATALOG_PANEL)  # cmdNuovo
    type_card(d, cards[1])
    save_card(d, catalog, path, 2)

    d.click(catalog, 184 + 18, 26 + 19, CATALOG_PANEL)  # cmdFile
    wid = d.window(" Allega file")
    d.click(wid, 400 + 43, 104 + 14)  # btnSfoglia01
    choose_file(d, "Selezionare il file da allegare:", attachment)
    d.window(" Allega file")
    d.click(wid, 28 + 200, 158 + 11)  # txtDesc01
    d.type(cards[1].attachment_description)
    # Once in a CI run the click was lost on a busy machine and the window
    # stayed open; it is sent again only to that window, still open.
    d.until_gone(wid, " Allega file", lambda: d.click(wid, 447 + 77, 456 + 16), attempts=2)  # btnApplica
    d.window(" Velbano - Catalogo filatelico")
    save_card(d, catalog, path, 2)  # the same card again: overwritten


def search_first_card(d, catalog, nation):
    d.click(catalog, 144 + 18, 26 + 19, CATALOG_PANEL)  # cmdTrova
    wid = d.window(" Trova francobolli in catalogo")
    d.key("Return", "Return")  # to the issuing state
    d.type(nation)
    d.click(wid, 689 + 75, 503 + 15)  # btnCerca
    # The result list replaces the criteria; its first line is the card.
    d.click(wid, 30 + 200, 191 + 10, repeat=2)
    d.gone(wid, " Trova francobolli in catalogo")
    log("card opened from the search result")


def print_card(d, catalog, pdf):
    d.click(catalog, 293 + 74, 28 + 16, CATALOG_PANEL)  # cmdStampa
    wid = d.window(" Stampa scheda")
    d.click(wid, 200 + 72, 243 + 14)  # btnStampa
    print_to_file(d, pdf)
    d.gone(wid, " Stampa scheda", 60)
    wait_for(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, 30, "the printed PDF")
    log(f"card printed to {pdf}")


def print_to_file(d, pdf):
    """Qt's own print dialog, in Italian ("Stampa"). Its printer list ends
    with printing to a PDF file; the output file's name follows the printer's
    properties button. Alt+N is its "&Nome" field."""
    wid = d.window("Stampa", 60)
    attempts = [0]

    def keys():
        # The same keys from whatever state the dialog is in: the last
        # printer, its output file, printed. The output file's field lists
        # the folders of the path being typed in a popup, which a busy
        # program shows behind the typing: Return while it shows only closes
        # it. The keys wait for the typing to be taken, longer each time.
        attempts[0] += 1
        d.key("alt+n", "End", "Tab", "Tab", "ctrl+a")
        d.type(pdf)
        time.sleep(2 * attempts[0])
        d.key("Return")

    d.until_gone(wid, "Stampa", keys)


def export(d, catalog):
    d.click(catalog, 729 + 18, 26 + 19, CATALOG_PANEL)  # cmdEsporta
    title = " Esporta catalogo francobolli in Microsoft Excel"
    wid = d.window(title)
    d.click(wid, 578 + 24, 28 + 25)  # cmdEsporta
    d.answer(" Conferma", YES)
    d.answer(" Conferma")  # do not open the file
    d.window(title)
    d.click(wid, 778 + 20, 28 + 25)  # cmdEsci
    d.gone(wid, title)
    log("catalog exported")


def centre_is_red(d, wid):
    width, height = d.size(wid)
    out = subprocess.run(["import", "-silent", "-window", wid, "-crop", f"1x1+{width // 2}+{height // 2}",
                          "-depth", "8", "txt:-"], env=d.display.env(), capture_output=True, text=True,
                         timeout=30).stdout
    match = re.search(r"\((\d+),(\d+),(\d+)", out.splitlines()[-1] if out else "")
    if not match:
        return False
    r, g, b = (int(v) for v in match.groups())
    return r > 200 and g < 60 and b < 60


def slide_show(d, catalog):
    """One tick: the blank picture gives way to card 1's red photo."""
    d.click(catalog, 839 + 18, 26 + 19, CATALOG_PANEL)  # cmdSlideshow
    wid = d.maximised(" Slide Show Francobolli")
    shown = time.monotonic()
    if centre_is_red(d, wid):
        raise WalkFailure("the slide show began with a photo, not the blank picture")
    wait_for(lambda: centre_is_red(d, wid), 20, "the slide show's first tick (card 1's photo)", d.program)
    first = time.monotonic()
    log(f"slide show ticks after {first - shown:.1f} s")
    # The timer runs every six seconds: the tick may not come early. The
    # margin covers the time a look at the screen takes.
    if first - shown < 4.0:
        raise WalkFailure(f"slide show ticks too early: {first - shown:.1f} s")
    d.click(wid, SCREEN[0] // 2, SCREEN[1] // 2)
    d.gone(wid, " Slide Show Francobolli")


def change_password(d):
    wid = d.window(" Velbano - Autenticazione")
    d.click(wid, 205 + 73, 338 + 16, LOGIN_PANEL)  # btnCambiaPassword
    change = d.window(" Cambia password")
    for text in (FIRST_PASSWORD.lower(), NEW_PASSWORD):
        d.type(text)
        d.key("Return")
    d.type(NEW_PASSWORD)
    d.click(change, 232 + 73, 350 + 16, CHANGE_PANEL)  # cmdOK
    d.answer(" Velbano")  # "Modifica della password completata con successo."
    d.gone(change, " Cambia password")
    # The old password no longer opens the program.
    d.window(" Velbano - Autenticazione")
    d.type(FIRST_PASSWORD)
    d.key("Return")
    d.answer(" Velbano")  # "Attenzione: password errata."
    log("password changed; the old one is refused")


def exit_from(d, launcher):
    d.click(launcher, 960 + 8, 662 + 9, LAUNCHER)  # imgEsci
    d.exited()


def first_run(d, folder, files):
    launcher = login(d, FIRST_PASSWORD.lower())
    log("logged in")
    create_catalog(d, launcher)
    log("catalog created")
    catalog = open_catalog(d, launcher)
    log("catalog opened")
    enter_cards(d, catalog, folder, walkcheck.CARDS, files["photo"], files["attachment"])
    search_first_card(d, catalog, "città")
    print_card(d, catalog, files["pdf"])
    export(d, catalog)
    slide_show(d, catalog)
    d.click(catalog, 936 + 18, 26 + 19, CATALOG_PANEL)  # cmdEsci
    d.gone(catalog, " Velbano - Catalogo filatelico")
    exit_from(d, d.maximised(" Velbano"))
    log("program ended from the launcher")


def second_run(d):
    change_password(d)
    launcher = login(d, NEW_PASSWORD.lower())
    log("logged in with the new password")
    exit_from(d, launcher)


def install(cmake, build, folder):
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run([cmake, "--install", build, "--prefix", folder], check=True, stdout=subprocess.DEVNULL)
    for name in ("velbano", "unins000.dll", "Guida.pdf"):
        if not os.path.isfile(os.path.join(folder, name)):
            raise WalkFailure(f"the installation lacks {name}")


def make_inputs(out):
    photo = os.path.join(out, "francobollo.jpg")
    subprocess.run(["convert", "-size", "400x300", "xc:#FF0000", "-quality", "95", photo], check=True)
    attachment = os.path.join(out, "certificato perizia.txt")
    with open(attachment, "wb") as f:
        f.write("Certificato di autenticità n. 42\r\n".encode("cp1252") + bytes(range(256)))
    return {"photo": photo, "attachment": attachment, "pdf": os.path.join(out, "scheda.pdf")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--password-tool", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    folder = os.path.join(out, "Velbano")
    started = time.monotonic()
    display = Display(out)
    driver = None
    try:
        install(args.cmake, args.build, folder)
        files = make_inputs(out)
        display.start()
        driver = Driver(display, folder, out, 1)
        first_run(driver, folder, files)
        driver = Driver(display, folder, out, 2)
        second_run(driver)
        driver = None
        walkcheck.check_all(folder, CATALOG, files, NEW_PASSWORD, args.password_tool)
    except (WalkFailure, walkcheck.CheckFailure, subprocess.SubprocessError, OSError) as failure:
        print(f"WALK FAILED: {failure}", flush=True)
        if display.name:
            print(f"windows on the screen: {display.visible_windows()}")
            shot = os.path.join(out, "failure.png")
            subprocess.run(["import", "-silent", "-window", "root", shot], env=display.env(), timeout=60)
            print(f"screen: {shot}")
        for name in sorted(os.listdir(out)):
            if name.endswith(".stderr"):
                print(f"program's standard error: {os.path.join(out, name)}")
        print(f"program folder: {folder}")
        return 1
    finally:
        if driver:
            driver.stop()
        display.stop()
    log(f"walk passed in {time.monotonic() - started:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
