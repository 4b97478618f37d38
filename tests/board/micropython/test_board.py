# Tests of the MicroPython board program: packets in, driver traffic out (machine.log).
import machine
import quorvane_board as qb

SETTINGS = "/test_board.cfg"
GOOD_1234 = bytes((0xC9, 0xDA, 0x00, 0x04, 0x06, 0x5B, 0x4F, 0x66, 0x36))


def packet(kind, payload):
    return bytes((0xC9, kind, len(payload) >> 8, len(payload) & 0xFF)) + bytes(payload) + b"\x36"


def choose(driver, digits, modules=1, width=1, option=0):
    return packet(0xC0, (1, driver, digits, modules, width, option))


def fresh_board(answers=None):
    try:
        import os
        os.remove(SETTINGS)
    except OSError:
        pass
    machine.reset_log()
    return qb.Board(write=answers.append if answers is not None else None,
                    settings_file=SETTINGS)


def tm1637_transfers(log):
    # Decodes the two open-drain lines: start and stop while the clock is high, bits on its
    # rising edges, every ninth clock the chip's acknowledge.
    clk_pin, dio_pin = qb.PINS["tm1637_clk"], qb.PINS["tm1637_dio"]
    clk = dio = 1
    transfers, current, bit, byte = [], None, 0, 0
    for kind, pin, level in log:
        if kind != "pin" or pin not in (clk_pin, dio_pin):
            continue
        if pin == dio_pin:
            if clk and dio and not level:
                current, bit, byte = [], 0, 0
            elif clk and not dio and level and current is not None:
                transfers.append(current)
                current = None
            dio = level
        else:
            if level and not clk and current is not None:
                if bit < 8:
                    byte |= dio << bit
                    bit += 1
                else:
                    current.append(byte)
                    bit, byte = 0, 0
            clk = level
    return transfers


def max7219_loads(log):
    # The SPI bytes between the load pin's falling and rising edge, as (register, value) words.
    load = qb.PINS["max7219_load"]
    loads, shifted = [], None
    for kind, who, what in log:
        if kind == "pin" and who == load:
            if what == 0:
                shifted = b""
            elif shifted is not None:
                loads.append([(shifted[i], shifted[i + 1]) for i in range(0, len(shifted), 2)])
                shifted = None
        elif kind == "spi" and shifted is not None:
            shifted += what
    return loads


def test_tm1637_shows_the_data_packet():
    board = fresh_board()
    board.feed(choose(qb.TM1637, 4))
    machine.reset_log()
    board.feed(GOOD_1234)
    assert tm1637_transfers(machine.log) == [[0x40], [0xC0, 6, 0x5B, 0x4F, 0x66], [0x8C]], \
        tm1637_transfers(machine.log)
    machine.reset_log()
    board.feed(packet(0xC0, (3, 1)))  # test mode: everything lit
    assert tm1637_transfers(machine.log)[1] == [0xC0, 255, 255, 255, 255]


def test_max7219_chain_gets_each_modules_digits():
    board = fresh_board()
    board.feed(choose(qb.MAX7219, 4, modules=2))
    machine.reset_log()
    board.feed(packet(0xDA, (0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F)))
    loads = max7219_loads(machine.log)
    # Test register, intensity, then one load per digit; the farthest module's word first.
    assert loads[0] == [(0x0F, 0), (0x0F, 0)], loads
    assert loads[1] == [(0x0A, 8), (0x0A, 8)], loads
    assert loads[2:] == [[(1, 0x6D), (1, 0x06)], [(2, 0x7D), (2, 0x5B)],
                         [(3, 0x07), (3, 0x4F)], [(4, 0x7F), (4, 0x66)]], loads


def test_max7219_setup_and_brightness():
    board = fresh_board()
    machine.reset_log()
    board.feed(choose(qb.MAX7219, 8, modules=3))
    loads = max7219_loads(machine.log)
    assert loads[:3] == [[(0x09, 0)] * 3, [(0x0B, 7)] * 3, [(0x0C, 1)] * 3], loads
    machine.reset_log()
    board.feed(packet(0xC0, (2, 15)))
    assert [(0x0A, 15)] * 3 in max7219_loads(machine.log)


def test_ht16k33_gets_sixteen_bit_rows():
    board = fresh_board()
    board.feed(choose(qb.HT16K33, 4, modules=2, width=2, option=0x71))
    machine.reset_log()
    board.feed(packet(0xDA, (0x12, 0x34, 0, 1, 0x80, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0x7F, 0xFF)))
    writes = [(a, list(d)) for kind, a, d in machine.log if kind == "i2c"]
    assert writes == [
        (0x71, [0xE8]), (0x71, [0, 0x34, 0x12, 1, 0, 0, 0x80, 0xFF, 0xFF] + [0] * 8),
        (0x72, [0xE8]), (0x72, [0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0x7F] + [0] * 8),
    ], writes


def test_ht16k33_missing_backpack_does_not_stop_the_board():
    board = fresh_board()
    machine.i2c_devices.discard(0x72)
    try:
        board.feed(choose(qb.HT16K33, 8, modules=2, option=0x71))
        board.feed(packet(0xDA, range(16)))
    finally:
        machine.i2c_devices.add(0x72)
    rows = [list(d) for kind, a, d in machine.log if kind == "i2c" and a == 0x71 and len(d) == 17]
    assert rows[-1] == [0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0], rows


def lit_digits(board, ticks):
    # Which segments each digit shows while it alone is selected, over some timer ticks.
    selected_level = 1 if board.option & 1 else 0
    timer = machine.timers[-1]
    seen = {}
    for _ in range(ticks):
        timer.callback(timer)
        digits = [d for d, p in enumerate(qb.PINS["digits"][:board.digits])
                  if machine.Pin.levels[p] == selected_level]
        if len(digits) == 1:
            seen[digits[0]] = sum(machine.Pin.levels[p] << s
                                  for s, p in enumerate(qb.PINS["segments"]))
    return seen


def test_direct_pins_are_multiplexed():
    for option in (0, 1):  # common cathode, common anode
        board = fresh_board()
        board.feed(choose(qb.DIRECT_PINS, 4, option=option))
        board.feed(GOOD_1234)
        assert lit_digits(board, 16) == {0: 0x06, 1: 0x5B, 2: 0x4F, 3: 0x66}, option


def test_ping_is_answered_and_nothing_else():
    answers = []
    board = fresh_board(answers)
    board.feed(packet(0xAA, ()))
    board.feed(b"\x00\x36\xc9" + GOOD_1234 + packet(0xC0, (2, 3)))
    board.feed(packet(0xAA, ()))
    assert answers == [b"\xac", b"\xac"], answers


def test_malformed_packets_are_ignored_and_the_next_good_one_shows():
    board = fresh_board()
    board.feed(choose(qb.TM1637, 4))
    machine.reset_log()
    oversized = bytes((0xC9, 0xDA, 0x01, 0x00)) + bytes([8] * 256) + b"\x36"
    wrong_end = bytes((0xC9, 0xDA, 0x00, 0x01, 0x3F, 0x37))
    bad_choice = choose(qb.TM1637, 9)
    cut_off = bytes((0xC9, 0xDA, 0x00, 0x04, 0x11, 0x22))
    board.feed(oversized + wrong_end + bad_choice + cut_off + GOOD_1234)
    shown = [t for t in tm1637_transfers(machine.log) if t[0] == 0xC0]
    assert shown == [[0xC0, 6, 0x5B, 0x4F, 0x66]], shown
    assert len(board.window) == 0


def test_driver_choice_and_brightness_are_kept():
    board = fresh_board()
    board.feed(choose(qb.TM1637, 6))
    board.feed(packet(0xC0, (2, 14)))
    again = qb.Board(settings_file=SETTINGS)
    assert again.settings() == (qb.TM1637, 6, 1, 1, 0, 14), again.settings()
    with open(SETTINGS, "w") as f:
        f.write("2 9 1 1 0 14")  # not a valid choice: the defaults instead
    assert qb.Board(settings_file=SETTINGS).settings() == qb.DEFAULTS


passed = failed = 0
for name, test in sorted((n, t) for n, t in globals().items() if n.startswith("test_")):
    try:
        test()
        passed += 1
        print("ok", name)
    except Exception as e:
        failed += 1
        print("FAILED", name, repr(e))
print("micropython: %d passed, %d failed" % (passed, failed))
