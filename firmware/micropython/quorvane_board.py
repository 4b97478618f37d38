# Quorvane board program for MicroPython: shows the patterns that Quorvane streams over the
# serial port (USB or the REPL's UART) on a MAX7219 chain, a TM1637 module, HT16K33 backpacks or a
# display wired straight to the pins. Copy it to the board as main.py; the packets are described
# in docs/board-protocol.md, the wiring in the README. Change PINS to your board's wiring.

import machine
import time

# Raspberry Pi Pico numbering; any board with these pins free works.
PINS = {
    "spi": 0, "sck": 18, "mosi": 19, "max7219_load": 17,
    "tm1637_clk": 2, "tm1637_dio": 3,
    "i2c": 0, "sda": 4, "scl": 5,
    "segments": (6, 7, 8, 9, 10, 11, 12, 13),  # a b c d e f g dp: value bits 0-7
    "digits": (14, 15, 16, 20, 21, 22, 26, 27),
}
SETTINGS_FILE = "quorvane_board.cfg"

START, END = 0xC9, 0x36
DATA, COMMAND, PING = 0xDA, 0xC0, 0xAA
PING_ANSWER = 0xAC
MAX_PAYLOAD = 8 * 8 * 2

MAX7219, TM1637, HT16K33, DIRECT_PINS = 1, 2, 3, 4
DEFAULTS = (MAX7219, 8, 1, 1, 0, 8)  # driver digits modules value-bytes option brightness


def choice_valid(s):
    driver, digits, modules, width, option, brightness = s
    if not 0 <= brightness <= 15 or not 1 <= digits <= 8:
        return False
    if driver == MAX7219:
        return 1 <= modules <= 8 and width == 1 and option == 0
    if driver == TM1637:
        return digits <= 6 and modules == 1 and width == 1 and option == 0
    if driver == HT16K33:
        return 1 <= modules <= 8 and 1 <= width <= 2 and 0x70 <= option and option + modules - 1 <= 0x77
    if driver == DIRECT_PINS:
        return modules == 1 and width == 1 and option & ~1 == 0
    return False


class Max7219:
    def __init__(self, board):
        self.board = board
        self.spi = machine.SPI(PINS["spi"], baudrate=1000000, polarity=0, phase=0,
                               sck=machine.Pin(PINS["sck"]), mosi=machine.Pin(PINS["mosi"]))
        self.load = machine.Pin(PINS["max7219_load"], machine.Pin.OUT, value=1)
        self.write_all(0x09, 0)  # no decoding: the bits are segments
        self.write_all(0x0B, board.digits - 1)  # scan limit
        self.write_all(0x0C, 1)  # leave shutdown

    def write(self, words):
        self.load.value(0)
        # The first word shifted out ends in the module farthest from the board.
        for reg, value in reversed(words):
            self.spi.write(bytes((reg, value & 0xFF)))
        self.load.value(1)

    def write_all(self, reg, value):
        self.write([(reg, value)] * self.board.modules)

    def show(self):
        b = self.board
        self.write_all(0x0F, 1 if b.test_mode else 0)
        self.write_all(0x0A, b.brightness)
        for d in range(b.digits):
            self.write([(d + 1, b.value(m * b.digits + d)) for m in range(b.modules)])

    def stop(self):
        self.spi.deinit()


class Tm1637:
    # Both lines open-drain: high is released (the module pulls it up), low is driven.
    def __init__(self, board):
        self.board = board
        self.clk = machine.Pin(PINS["tm1637_clk"], machine.Pin.IN)
        self.dio = machine.Pin(PINS["tm1637_dio"], machine.Pin.IN)

    @staticmethod
    def line(pin, high):
        if high:
            pin.init(machine.Pin.IN)
        else:
            pin.init(machine.Pin.OUT, value=0)
        time.sleep_us(5)

    def transfer(self, data):
        line, clk, dio = self.line, self.clk, self.dio
        line(dio, True)
        line(clk, True)
        line(dio, False)  # start
        for byte in data:
            for bit in range(8):  # least significant bit first
                line(clk, False)
                line(dio, (byte >> bit) & 1)
                line(clk, True)
            line(clk, False)  # the acknowledge clock: the data line is the chip's
            line(dio, True)
            line(clk, True)
            line(clk, False)
        line(dio, False)  # stop
        line(clk, True)
        line(dio, True)

    def show(self):
        b = self.board
        self.transfer((0x40,))  # write display data, address auto-increment
        self.transfer(bytes([0xC0] + [b.value(d) & 0xFF for d in range(b.digits)]))
        self.transfer((0x88 | b.brightness >> 1,))  # display on, pulse width

    def stop(self):
        pass


class Ht16k33:
    def __init__(self, board):
        self.board = board
        self.i2c = machine.I2C(PINS["i2c"], scl=machine.Pin(PINS["scl"]),
                               sda=machine.Pin(PINS["sda"]), freq=400000)
        for m in range(board.modules):
            self.send(m, (0x21,))  # oscillator on
            self.send(m, (0x81,))  # display on, no blinking

    def send(self, module, data):
        try:
            self.i2c.writeto(self.board.option + module, bytes(data))
        except OSError:
            pass  # a missing backpack must not stop the board from reading the port

    def show(self):
        b = self.board
        for m in range(b.modules):
            self.send(m, (0xE0 | b.brightness,))
            ram = [0]
            for row in range(8):
                v = b.value(m * b.digits + row) if row < b.digits else 0
                ram += (v & 0xFF, v >> 8)
            self.send(m, ram)

    def stop(self):
        pass


class DirectPins:
    # Multiplexed from a timer: each tick ends the lit digit's slot or the next digit's half slot.
    def __init__(self, board):
        self.board = board
        self.segments = [machine.Pin(p, machine.Pin.OUT, value=0) for p in PINS["segments"]]
        self.digits = [machine.Pin(p, machine.Pin.OUT, value=self.off())
                       for p in PINS["digits"][:board.digits]]
        self.shown = [0] * board.digits
        self.lit = 0
        self.half = 0
        self.timer = machine.Timer()
        self.timer.init(freq=4000, mode=machine.Timer.PERIODIC, callback=self.tick)

    def off(self):
        return 1 if self.board.option & 1 == 0 else 0  # common anode: high selects

    def tick(self, _timer=None):
        digit = self.digits[self.lit]
        if self.half == 0:
            digit.value(self.off())
            self.lit = (self.lit + 1) % len(self.digits)
            segments = self.shown[self.lit]
            for s in range(8):
                self.segments[s].value((segments >> s) & 1)
            self.digits[self.lit].value(1 - self.off())
        elif self.board.brightness < 8:
            digit.value(self.off())  # dimmer: the second half of the slot stays dark
        self.half ^= 1

    def show(self):
        self.shown = [self.board.value(d) & 0xFF for d in range(self.board.digits)]

    def stop(self):
        self.timer.deinit()
        for p in self.segments + self.digits:
            p.init(machine.Pin.IN)


DRIVERS = {MAX7219: Max7219, TM1637: Tm1637, HT16K33: Ht16k33, DIRECT_PINS: DirectPins}


class Board:
    def __init__(self, write=None, settings_file=SETTINGS_FILE):
        self.write = write
        self.settings_file = settings_file
        self.window = bytearray()
        self.test_mode = False
        self.driver = None
        self.apply(self.load() or DEFAULTS)

    def load(self):
        try:
            with open(self.settings_file) as f:
                s = tuple(int(x) for x in f.read().split())
            return s if len(s) == 6 and choice_valid(s) else None
        except (OSError, ValueError):
            return None

    def save(self):
        try:
            with open(self.settings_file, "w") as f:
                f.write(" ".join(str(x) for x in self.settings()))
        except OSError:
            pass

    def settings(self):
        return (self.kind, self.digits, self.modules, self.width, self.option, self.brightness)

    def apply(self, s):
        if self.driver:
            self.driver.stop()
        self.kind, self.digits, self.modules, self.width, self.option, self.brightness = s
        self.values = [0] * (self.digits * self.modules)
        self.driver = DRIVERS[self.kind](self)
        self.driver.show()

    def value(self, position):
        if self.test_mode:
            return 0xFFFF if self.width == 2 else 0xFF
        return self.values[position]

    def data(self, payload):
        if len(payload) % self.width:
            return
        count = min(len(payload) // self.width, len(self.values))
        for i in range(count):
            v = 0
            for byte in payload[i * self.width:(i + 1) * self.width]:
                v = v << 8 | byte
            self.values[i] = v
        self.driver.show()

    def command(self, p):
        if len(p) == 6 and p[0] == 0x01:
            chosen = tuple(p[1:6]) + (self.brightness,)
            if choice_valid(chosen):
                self.test_mode = False
                self.apply(chosen)
                self.save()
        elif len(p) == 2 and p[0] == 0x02 and p[1] <= 15:
            self.brightness = p[1]
            self.save()
            self.driver.show()
        elif len(p) == 2 and p[0] == 0x03 and p[1] <= 1:
            self.test_mode = p[1] == 1
            self.driver.show()

    def feed(self, data):
        for byte in data:
            self.window.append(byte)
            self.scan()

    # A start that does not begin a packet is dropped alone and the rest read again, so a
    # cut-off packet does not take the next one with it.
    def scan(self):
        w = self.window
        while w:
            if w[0] != START:
                w = w[1:]
                continue
            if len(w) < 2:
                break
            if w[1] not in (DATA, COMMAND, PING):
                w = w[1:]
                continue
            if len(w) < 4:
                break
            length = w[2] << 8 | w[3]
            if length > MAX_PAYLOAD:
                w = w[1:]
                continue
            if len(w) < length + 5:
                break
            if w[length + 4] != END:
                w = w[1:]
                continue
            kind, payload = w[1], bytes(w[4:4 + length])
            w = w[length + 5:]
            if kind == DATA:
                self.data(payload)
            elif kind == COMMAND:
                self.command(payload)
            elif self.write:
                self.write(bytes((PING_ANSWER,)))
        self.window = w


def main():
    import sys
    import micropython
    micropython.kbd_intr(-1)  # 0x03 in a packet is data, not Ctrl-C
    out = sys.stdout.buffer
    board = Board(write=out.write)
    read = sys.stdin.buffer.read
    while True:
        board.feed(read(1))


if __name__ == "__main__":
    main()
