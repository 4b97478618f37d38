# Stand-in for MicroPython's machine module: records what the board program sends to the
# display drivers, in order, in `log`.
log = []
timers = []
i2c_devices = set(range(0x70, 0x78))


def reset_log():
    del log[:]


class Pin:
    IN = 0
    OUT = 1
    OPEN_DRAIN = 2

    levels = {}

    def __init__(self, id, mode=-1, value=None, pull=None):
        self.id = id
        self.mode = Pin.IN
        self.out = 0
        self.init(mode, value)

    def init(self, mode=-1, value=None, pull=None):
        if mode != -1:
            self.mode = mode
        if value is not None:
            self.out = 1 if value else 0
        self.record()

    def value(self, v=None):
        if v is None:
            return self.level()
        self.out = 1 if v else 0
        self.record()

    def level(self):
        # An input floats high: the display modules pull their lines up.
        return self.out if self.mode == Pin.OUT else 1

    def record(self):
        level = self.level()
        if Pin.levels.get(self.id) != level:
            Pin.levels[self.id] = level
            log.append(("pin", self.id, level))


class SPI:
    def __init__(self, id, baudrate=1000000, polarity=0, phase=0, sck=None, mosi=None, miso=None):
        self.id = id

    def write(self, data):
        log.append(("spi", self.id, bytes(data)))

    def deinit(self):
        pass


class I2C:
    def __init__(self, id, scl=None, sda=None, freq=400000):
        self.id = id

    def writeto(self, address, data):
        if address not in i2c_devices:
            raise OSError(19)
        log.append(("i2c", address, bytes(data)))
        return len(data)


class Timer:
    PERIODIC = 1

    def __init__(self, id=-1):
        self.callback = None
        timers.append(self)

    def init(self, freq=None, period=None, mode=PERIODIC, callback=None):
        self.callback = callback

    def deinit(self):
        self.callback = None
