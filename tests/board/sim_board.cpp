// A simulated board for the tests: runs the AVR board program in simavr, offers its serial port
// as a pseudo-terminal and prints what the display drivers receive as JSON lines on stdout:
//   {"event":"ready","pty":"/dev/pts/N"}            once the serial port can be opened
//   {"device":"max7219","module":0,"register":1,"value":6}
//   {"device":"tm1637","bytes":[192,6,91],"segments":[6,91,0,0,0,0],"on":true,"brightness":7}
//   {"device":"ht16k33","address":112,"rows":[…8 values],"on":true,"brightness":15}
//   {"device":"pins","digit":0,"segments":6}        a multiplexed digit that shows new segments
//   {"event":"reset"} after SIGUSR1 (the reset button), {"event":"stopped"} on SIGTERM.
// Usage: sim_board FIRMWARE.elf [--eeprom FILE] [--common-anode]
// The EEPROM file is read at the start and written at the end, as a board keeps it unpowered.

#include <avr_eeprom.h>
#include <avr_ioport.h>
#include <avr_spi.h>
#include <avr_twi.h>
#include <sim_avr.h>
#include <sim_elf.h>
extern "C" {
#include <uart_pty.h>  // a C header without C++ guards
}
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t resetRequested = 0;
std::FILE* out = nullptr;

void onStop(int) {
    stopRequested = 1;
}
void onReset(int) {
    resetRequested = 1;
}

std::string list(const std::vector<int>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i ? "," : "") + std::to_string(values[i]);
    }
    return text + "]";
}

void emit(const std::string& line) {
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

// I/O register addresses in the data space of the ATmega328P.
constexpr int kDdrB = 0x24, kPortB = 0x25, kDdrC = 0x27, kPortC = 0x28, kDdrD = 0x2A, kPortD = 0x2B;

struct Ports {
    std::uint8_t ddrB, portB, ddrC, portC, ddrD, portD;
    bool operator==(const Ports&) const = default;
    static Ports read(const avr_t* avr) {
        const std::uint8_t* d = avr->data;
        return {d[kDdrB], d[kPortB], d[kDdrC], d[kPortC], d[kDdrD], d[kPortD]};
    }
};

// MAX7219 chain: the bytes shifted out while the load pin (PB2) is low, taken at its rising edge.
struct Max7219 {
    std::vector<std::uint8_t> shifted;
    bool loadHigh = true;

    void onPorts(const Ports& p) {
        const bool high = !(p.ddrB & 0x04) || (p.portB & 0x04);
        if (high == loadHigh) {
            return;
        }
        loadHigh = high;
        if (!high) {
            shifted.clear();
            return;
        }
        // The last word shifted stays in the module wired to the board.
        const std::size_t words = shifted.size() / 2;
        for (std::size_t i = 0; i < words; ++i) {
            const int module = static_cast<int>(words - 1 - i);
            const int reg = shifted[2 * i] & 0x0F;
            if (reg != 0) {  // no-op
                emit("{\"device\":\"max7219\",\"module\":" + std::to_string(module) +
                     ",\"register\":" + std::to_string(reg) +
                     ",\"value\":" + std::to_string(shifted[2 * i + 1]) + "}");
            }
        }
        shifted.clear();
    }
};

// TM1637 on PD2 (clock) and PD3 (data), driven open-drain: a line is low while its pin is an
// output at low level and high (pulled up) while it is an input. A line driven high through
// its port bit is not this wiring: the decoder then waits for the next start.
struct Tm1637 {
    bool clock = true, data = true, active = false;
    int bit = 0;
    std::uint8_t byte = 0;
    std::vector<int> bytes;
    std::array<int, 6> segments{};
    bool on = false;
    int brightness = 0;

    void onPorts(const Ports& p) {
        if (p.portD & 0x0C) {
            active = false;
            clock = data = false;
            return;
        }
        const bool c = !(p.ddrD & 0x04), d = !(p.ddrD & 0x08);
        if (c && clock && d != data) {
            if (!d) {
                active = true;
                bit = 0;
                byte = 0;
                bytes.clear();
            } else if (active) {
                finish();
                active = false;
            }
        } else if (c && !clock && active) {
            if (bit < 8) {
                byte |= static_cast<std::uint8_t>(d) << bit;
                ++bit;
            } else {  // the acknowledge clock
                bytes.push_back(byte);
                bit = 0;
                byte = 0;
            }
        }
        clock = c;
        data = d;
    }

    void finish() {
        if (bytes.empty()) {
            return;
        }
        const int command = bytes[0];
        if ((command & 0xC0) == 0xC0) {
            for (std::size_t i = 1; i < bytes.size(); ++i) {
                const std::size_t at = (command & 0x07) + i - 1;
                if (at < segments.size()) {
                    segments[at] = bytes[i];
                }
            }
        } else if ((command & 0xF0) == 0x80) {
            on = command & 0x08;
            brightness = command & 0x07;
        }
        emit("{\"device\":\"tm1637\",\"bytes\":" + list(bytes) + ",\"segments\":" +
             list({segments.begin(), segments.end()}) + ",\"on\":" + (on ? "true" : "false") +
             ",\"brightness\":" + std::to_string(brightness) + "}");
    }
};

// Pins wired straight: segments on D2–D9, digits on D10–D13 and A0–A3. Only while all eight
// segment pins are outputs; a digit's segments are taken while it alone is selected.
struct Pins {
    bool commonAnode = false;
    std::array<int, 8> shown{};

    void onPorts(const Ports& p) {
        if ((p.ddrD & 0xFC) != 0xFC || (p.ddrB & 0x03) != 0x03) {
            return;
        }
        const int segments = (p.portD >> 2) | ((p.portB & 0x03) << 6);
        const int digitDdr = ((p.ddrB >> 2) & 0x0F) | ((p.ddrC & 0x0F) << 4);
        const int digitLevels = ((p.portB >> 2) & 0x0F) | ((p.portC & 0x0F) << 4);
        const int selected = digitDdr & (commonAnode ? digitLevels : ~digitLevels);
        if (selected == 0 || (selected & (selected - 1)) != 0) {
            return;
        }
        const int digit = __builtin_ctz(static_cast<unsigned>(selected));
        if (shown[digit] != segments) {
            shown[digit] = segments;
            emit("{\"device\":\"pins\",\"digit\":" + std::to_string(digit) +
                 ",\"segments\":" + std::to_string(segments) + "}");
        }
    }
};

// HT16K33 backpacks at 0x70–0x77 on the TWI bus.
struct Ht16k33 {
    avr_irq_t* irq = nullptr;  // [0] to the AVR, [1] from it
    int selected = -1;
    std::vector<int> written;
    struct Chip {
        std::array<std::uint8_t, 16> ram{};
        bool on = false;
        int brightness = 15;
    };
    std::array<Chip, 8> chips;

    static void onMessage(avr_irq_t*, std::uint32_t value, void* param) {
        static_cast<Ht16k33*>(param)->message(value);
    }

    void message(std::uint32_t value) {
        avr_twi_msg_irq_t v;
        v.u.v = value;
        if (v.u.twi.msg & TWI_COND_STOP) {
            finish();
        }
        if (v.u.twi.msg & TWI_COND_START) {
            finish();
            const int address = v.u.twi.addr >> 1;
            const bool write = !(v.u.twi.addr & 1);
            if (address >= 0x70 && address <= 0x77 && write) {
                selected = address;
                avr_raise_irq(irq + TWI_IRQ_INPUT, avr_twi_irq_msg(TWI_COND_ACK, v.u.twi.addr, 1));
            }
        }
        if (selected >= 0 && (v.u.twi.msg & TWI_COND_WRITE)) {
            written.push_back(v.u.twi.data);
            avr_raise_irq(irq + TWI_IRQ_INPUT, avr_twi_irq_msg(TWI_COND_ACK, selected << 1, 1));
        }
    }

    void finish() {
        if (selected < 0 || written.empty()) {
            selected = -1;
            written.clear();
            return;
        }
        Chip& chip = chips[selected - 0x70];
        const int command = written[0];
        if ((command & 0xF0) == 0x00) {
            for (std::size_t i = 1; i < written.size(); ++i) {
                chip.ram[(command + i - 1) & 0x0F] = static_cast<std::uint8_t>(written[i]);
            }
        } else if ((command & 0xF0) == 0x80) {
            chip.on = command & 0x01;
        } else if ((command & 0xF0) == 0xE0) {
            chip.brightness = command & 0x0F;
        }
        std::vector<int> rows;
        for (int r = 0; r < 8; ++r) {
            rows.push_back(chip.ram[2 * r] | chip.ram[2 * r + 1] << 8);
        }
        emit("{\"device\":\"ht16k33\",\"address\":" + std::to_string(selected) + ",\"bytes\":" +
             list(written) + ",\"rows\":" + list(rows) + ",\"on\":" + (chip.on ? "true" : "false") +
             ",\"brightness\":" + std::to_string(chip.brightness) + "}");
        selected = -1;
        written.clear();
    }
};

Max7219* maxChain = nullptr;

void onSpiByte(avr_irq_t*, std::uint32_t value, void*) {
    maxChain->shifted.push_back(static_cast<std::uint8_t>(value));
}

void logToStderr(avr_t*, const int level, const char* format, va_list ap) {
    if (level <= LOG_WARNING) {
        std::vfprintf(stderr, format, ap);
    }
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// simavr loses a few bytes on each reset; that is the library's, not the board program's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libsimavr.so\n";
}

int main(int argc, char** argv) {
    std::string firmware, eepromPath;
    Pins pins;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--eeprom" && i + 1 < argc) {
            eepromPath = argv[++i];
        } else if (arg == "--common-anode") {
            pins.commonAnode = true;
        } else if (firmware.empty() && arg[0] != '-') {
            firmware = arg;
        } else {
            std::fprintf(stderr, "usage: %s FIRMWARE.elf [--eeprom FILE] [--common-anode]\n",
                         argv[0]);
            return 2;
        }
    }
    if (firmware.empty()) {
        std::fprintf(stderr, "usage: %s FIRMWARE.elf [--eeprom FILE] [--common-anode]\n", argv[0]);
        return 2;
    }

    // The JSON lines keep standard output to themselves: whatever the library prints goes to
    // standard error.
    out = fdopen(dup(STDOUT_FILENO), "w");
    dup2(STDERR_FILENO, STDOUT_FILENO);
    avr_global_logger_set(logToStderr);

    static elf_firmware_t fw{};  // the simulator keeps pointing into it
    if (elf_read_firmware(firmware.c_str(), &fw) != 0) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], firmware.c_str());
        return 1;
    }
    avr_t* avr = avr_make_mcu_by_name("atmega328p");
    if (!avr) {
        std::fprintf(stderr, "%s: simavr has no ATmega328P\n", argv[0]);
        return 1;
    }
    avr_init(avr);
    avr->log = LOG_WARNING;
    avr_load_firmware(avr, &fw);
    avr->frequency = 16000000;

    std::vector<std::uint8_t> eeprom(1024, 0xFF);
    if (!eepromPath.empty()) {
        const std::vector<std::uint8_t> stored = readFile(eepromPath);
        std::copy_n(stored.begin(), std::min(stored.size(), eeprom.size()), eeprom.begin());
        avr_eeprom_desc_t desc{eeprom.data(), 0, static_cast<std::uint32_t>(eeprom.size())};
        avr_ioctl(avr, AVR_IOCTL_EEPROM_SET, &desc);
    }

    Max7219 max7219;
    maxChain = &max7219;
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_SPI_GETIRQ(0), SPI_IRQ_OUTPUT), onSpiByte,
                            nullptr);
    Tm1637 tm1637;
    Ht16k33 ht16k33;
    static const char* twiNames[] = {"ht16k33.in", "ht16k33.out"};
    ht16k33.irq = avr_alloc_irq(&avr->irq_pool, 0, 2, twiNames);
    avr_irq_register_notify(ht16k33.irq + TWI_IRQ_OUTPUT, Ht16k33::onMessage, &ht16k33);
    avr_connect_irq(avr_io_getirq(avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_OUTPUT),
                    ht16k33.irq + TWI_IRQ_OUTPUT);
    avr_connect_irq(ht16k33.irq + TWI_IRQ_INPUT,
                    avr_io_getirq(avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_INPUT));

    static uart_pty_t pty;
    uart_pty_init(avr, &pty);
    uart_pty_connect(&pty, '0');

    struct sigaction stop {};
    stop.sa_handler = onStop;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    struct sigaction reset {};
    reset.sa_handler = onReset;
    sigaction(SIGUSR1, &reset, nullptr);

    emit(std::string("{\"event\":\"ready\",\"pty\":\"") + pty.pty.slavename + "\"}");

    Ports last = Ports::read(avr);
    int state = cpu_Running;
    while (!stopRequested && state != cpu_Done && state != cpu_Crashed) {
        state = avr_run(avr);
        const Ports now = Ports::read(avr);
        if (!(now == last)) {
            last = now;
            max7219.onPorts(now);
            tm1637.onPorts(now);
            pins.onPorts(now);
        }
        if (resetRequested) {
            resetRequested = 0;
            avr_reset(avr);
            emit("{\"event\":\"reset\"}");
        }
    }

    if (!eepromPath.empty()) {
        avr_eeprom_desc_t desc{nullptr, 0, static_cast<std::uint32_t>(eeprom.size())};
        avr_ioctl(avr, AVR_IOCTL_EEPROM_GET, &desc);
        std::ofstream file(eepromPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(desc.ee), desc.size);
    }
    // uart_pty_stop() would wait for a reader thread that never ends; leaving ends it.
    emit(state == cpu_Crashed ? "{\"event\":\"crashed\"}" : "{\"event\":\"stopped\"}");
    return state == cpu_Crashed ? 1 : 0;
}
