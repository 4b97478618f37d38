// Quorvane board program: shows the patterns that Quorvane streams over the serial port on a
// MAX7219 chain, a TM1637 module, HT16K33 backpacks or a display wired straight to the pins.
// The packets are described in docs/board-protocol.md; the wiring in the README.

#include <EEPROM.h>
#include <SPI.h>
#include <Wire.h>

const uint8_t kStart = 0xC9;
const uint8_t kEnd = 0x36;
const uint8_t kTypeData = 0xDA;
const uint8_t kTypeCommand = 0xC0;
const uint8_t kTypePing = 0xAA;
const uint8_t kPingAnswer = 0xAC;

const uint8_t kMaxDigits = 8;
const uint8_t kMaxModules = 8;
const uint16_t kMaxPayload = kMaxDigits * kMaxModules * 2;

enum Driver : uint8_t { kMax7219 = 1, kTm1637 = 2, kHt16k33 = 3, kDirectPins = 4 };

// MAX7219: hardware SPI (D11 data, D13 clock) and a load pin.
const uint8_t kMaxLoadPin = 10;
// TM1637: its two lines, driven open-drain (the module pulls them up).
const uint8_t kTmClockPin = 2;
const uint8_t kTmDataPin = 3;
// Pins wired straight: segments a–g and dp (value bits 0–7), then the digits.
const uint8_t kSegmentPins[8] = {2, 3, 4, 5, 6, 7, 8, 9};
const uint8_t kDigitPins[kMaxDigits] = {10, 11, 12, 13, A0, A1, A2, A3};

struct Settings {
    uint8_t driver;
    uint8_t digits;
    uint8_t modules;
    uint8_t valueBytes;
    uint8_t option;
    uint8_t brightness;
};

const Settings kDefaults = {kMax7219, 8, 1, 1, 0, 8};
const uint8_t kEepromMagic = 0x51;
const int kEepromAddress = 0;

Settings settings = kDefaults;
bool testMode = false;
uint16_t values[kMaxDigits * kMaxModules];

uint8_t window[kMaxPayload + 5];
uint16_t windowLength = 0;

bool choiceValid(const Settings& s) {
    const bool digits8 = s.digits >= 1 && s.digits <= 8;
    switch (s.driver) {
        case kMax7219:
            return digits8 && s.modules >= 1 && s.modules <= kMaxModules && s.valueBytes == 1 &&
                   s.option == 0 && s.brightness <= 15;
        case kTm1637:
            return s.digits >= 1 && s.digits <= 6 && s.modules == 1 && s.valueBytes == 1 &&
                   s.option == 0 && s.brightness <= 15;
        case kHt16k33:
            return digits8 && s.modules >= 1 && s.modules <= kMaxModules && s.valueBytes >= 1 &&
                   s.valueBytes <= 2 && s.option >= 0x70 && s.option + s.modules - 1 <= 0x77 &&
                   s.brightness <= 15;
        case kDirectPins:
            return digits8 && s.modules == 1 && s.valueBytes == 1 && (s.option & ~1) == 0 &&
                   s.brightness <= 15;
    }
    return false;
}

uint8_t settingsCheck(const Settings& s) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&s);
    uint8_t check = kEepromMagic;
    for (uint8_t i = 0; i < sizeof(Settings); ++i) {
        check = static_cast<uint8_t>((check << 1 | check >> 7) ^ bytes[i]);
    }
    return check;
}

void loadSettings() {
    Settings stored;
    EEPROM.get(kEepromAddress + 2, stored);
    if (EEPROM.read(kEepromAddress) == kEepromMagic &&
        EEPROM.read(kEepromAddress + 1) == settingsCheck(stored) && choiceValid(stored)) {
        settings = stored;
    }
}

void saveSettings() {
    // update() writes only the bytes that changed, sparing the EEPROM's write cycles.
    EEPROM.update(kEepromAddress, kEepromMagic);
    EEPROM.update(kEepromAddress + 1, settingsCheck(settings));
    EEPROM.put(kEepromAddress + 2, settings);
}

uint16_t positions() {
    return static_cast<uint16_t>(settings.digits) * settings.modules;
}

uint16_t shownValue(uint16_t position) {
    if (testMode) {
        return settings.valueBytes == 2 ? 0xFFFF : 0xFF;
    }
    return values[position];
}

// ---- MAX7219

void max7219Write(uint8_t reg, uint8_t digit, bool sameForAll, uint8_t value) {
    digitalWrite(kMaxLoadPin, LOW);
    // The first word shifted out ends in the module farthest from the board.
    for (uint8_t m = settings.modules; m-- > 0;) {
        SPI.transfer(reg);
        SPI.transfer(sameForAll ? value : static_cast<uint8_t>(values[m * settings.digits + digit]));
    }
    digitalWrite(kMaxLoadPin, HIGH);
}

void max7219Setup() {
    pinMode(kMaxLoadPin, OUTPUT);
    digitalWrite(kMaxLoadPin, HIGH);
    SPI.begin();
    SPI.beginTransaction(SPISettings(1000000, MSBFIRST, SPI_MODE0));
    max7219Write(0x09, 0, true, 0x00);                   // no decoding: the bits are segments
    max7219Write(0x0B, 0, true, settings.digits - 1);  // scan limit
    max7219Write(0x0C, 0, true, 0x01);                   // leave shutdown
}

void max7219Show() {
    max7219Write(0x0F, 0, true, testMode ? 1 : 0);
    max7219Write(0x0A, 0, true, settings.brightness);
    for (uint8_t d = 0; d < settings.digits; ++d) {
        max7219Write(d + 1, d, false, 0);
    }
}

// ---- TM1637

void tmLine(uint8_t pin, bool high) {
    // High is released (input, pulled up by the module), low is driven.
    pinMode(pin, high ? INPUT : OUTPUT);
    delayMicroseconds(5);
}

void tmStart() {
    tmLine(kTmDataPin, true);
    tmLine(kTmClockPin, true);
    tmLine(kTmDataPin, false);
}

void tmStop() {
    tmLine(kTmClockPin, false);
    tmLine(kTmDataPin, false);
    tmLine(kTmClockPin, true);
    tmLine(kTmDataPin, true);
}

void tmByte(uint8_t byte) {
    for (uint8_t bit = 0; bit < 8; ++bit) {  // least significant bit first
        tmLine(kTmClockPin, false);
        tmLine(kTmDataPin, (byte >> bit) & 1);
        tmLine(kTmClockPin, true);
    }
    // The ninth clock is the chip's acknowledge: leave the data line to it.
    tmLine(kTmClockPin, false);
    tmLine(kTmDataPin, true);
    tmLine(kTmClockPin, true);
    tmLine(kTmClockPin, false);
}

void tmSetup() {
    digitalWrite(kTmClockPin, LOW);
    digitalWrite(kTmDataPin, LOW);
    tmLine(kTmClockPin, true);
    tmLine(kTmDataPin, true);
}

void tmShow() {
    tmStart();
    tmByte(0x40);  // write display data, address auto-increment
    tmStop();
    tmStart();
    tmByte(0xC0);  // from address 0
    for (uint8_t d = 0; d < settings.digits; ++d) {
        tmByte(static_cast<uint8_t>(shownValue(d)));
    }
    tmStop();
    tmStart();
    tmByte(0x88 | (settings.brightness >> 1));  // display on, pulse width
    tmStop();
}

// ---- HT16K33

void htCommand(uint8_t address, uint8_t command) {
    Wire.beginTransmission(address);
    Wire.write(command);
    Wire.endTransmission();
}

void htSetup() {
    Wire.begin();
    // A bus held low or a missing backpack must not stop the board from reading the serial port.
    Wire.setWireTimeout(3000, true);
    for (uint8_t m = 0; m < settings.modules; ++m) {
        htCommand(settings.option + m, 0x21);  // oscillator on
        htCommand(settings.option + m, 0x81);  // display on, no blinking
    }
}

void htShow() {
    for (uint8_t m = 0; m < settings.modules; ++m) {
        const uint8_t address = settings.option + m;
        htCommand(address, 0xE0 | settings.brightness);
        Wire.beginTransmission(address);
        Wire.write(static_cast<uint8_t>(0x00));
        for (uint8_t row = 0; row < 8; ++row) {
            const uint16_t v = row < settings.digits ? shownValue(m * settings.digits + row) : 0;
            Wire.write(static_cast<uint8_t>(v & 0xFF));
            Wire.write(static_cast<uint8_t>(v >> 8));
        }
        Wire.endTransmission();
    }
}

// ---- Pins wired straight, multiplexed from timer 2

struct PinBit {
    volatile uint8_t* port;
    uint8_t mask;
};

PinBit segmentBits[8];
PinBit digitBits[kMaxDigits];
volatile uint8_t shownSegments[kMaxDigits];
volatile uint8_t litDigit = 0;

PinBit pinBit(uint8_t pin) {
    PinBit b = {portOutputRegister(digitalPinToPort(pin)), digitalPinToBitMask(pin)};
    return b;
}

void setPin(const PinBit& b, bool high) {
    if (high) {
        *b.port |= b.mask;
    } else {
        *b.port &= static_cast<uint8_t>(~b.mask);
    }
}

void selectDigit(uint8_t digit, bool on) {
    const bool commonAnode = settings.option & 1;
    setPin(digitBits[digit], on == commonAnode);
}

ISR(TIMER2_COMPA_vect) {
    selectDigit(litDigit, false);
    litDigit = litDigit + 1 < settings.digits ? litDigit + 1 : 0;
    const uint8_t segments = shownSegments[litDigit];
    for (uint8_t s = 0; s < 8; ++s) {
        setPin(segmentBits[s], (segments >> s) & 1);
    }
    selectDigit(litDigit, true);
}

// Below full brightness each digit goes dark for the rest of its slot.
ISR(TIMER2_COMPB_vect) {
    selectDigit(litDigit, false);
}

void directSetup() {
    for (uint8_t s = 0; s < 8; ++s) {
        segmentBits[s] = pinBit(kSegmentPins[s]);
        digitalWrite(kSegmentPins[s], LOW);
        pinMode(kSegmentPins[s], OUTPUT);
    }
    for (uint8_t d = 0; d < kMaxDigits; ++d) {
        digitBits[d] = pinBit(kDigitPins[d]);
    }
    for (uint8_t d = 0; d < settings.digits; ++d) {
        selectDigit(d, false);
        pinMode(kDigitPins[d], OUTPUT);
    }
    litDigit = 0;
    // 16 MHz / 64 / 125: a 2 kHz slot per digit.
    TCCR2A = _BV(WGM21);
    TCCR2B = _BV(CS22);
    OCR2A = 124;
    TCNT2 = 0;
    TIMSK2 = _BV(OCIE2A);
}

void directShow() {
    for (uint8_t d = 0; d < settings.digits; ++d) {
        shownSegments[d] = static_cast<uint8_t>(shownValue(d));
    }
    const uint8_t brightness = settings.brightness;
    noInterrupts();
    if (brightness >= 15) {
        TIMSK2 &= static_cast<uint8_t>(~_BV(OCIE2B));
    } else {
        OCR2B = static_cast<uint8_t>((brightness + 1) * 125 / 16 - 1);
        TIMSK2 |= _BV(OCIE2B);
    }
    interrupts();
}

// ---- Driver choice

void releasePins() {
    TIMSK2 = 0;
    TCCR2B = 0;
    SPI.end();
    Wire.end();
    for (uint8_t s = 0; s < 8; ++s) {
        pinMode(kSegmentPins[s], INPUT);
    }
    for (uint8_t d = 0; d < kMaxDigits; ++d) {
        pinMode(kDigitPins[d], INPUT);
    }
}

void show() {
    switch (settings.driver) {
        case kMax7219:
            max7219Show();
            break;
        case kTm1637:
            tmShow();
            break;
        case kHt16k33:
            htShow();
            break;
        case kDirectPins:
            directShow();
            break;
    }
}

void startDriver() {
    releasePins();
    for (uint16_t i = 0; i < kMaxDigits * kMaxModules; ++i) {
        values[i] = 0;
    }
    switch (settings.driver) {
        case kMax7219:
            max7219Setup();
            break;
        case kTm1637:
            tmSetup();
            break;
        case kHt16k33:
            htSetup();
            break;
        case kDirectPins:
            directSetup();
            break;
    }
    show();
}

// ---- Packets

void handleData(const uint8_t* payload, uint16_t length) {
    if (length % settings.valueBytes != 0) {
        return;
    }
    const uint16_t count = length / settings.valueBytes;
    const uint16_t shown = count < positions() ? count : positions();
    for (uint16_t i = 0; i < shown; ++i) {
        const uint8_t* v = payload + i * settings.valueBytes;
        values[i] = settings.valueBytes == 2 ? static_cast<uint16_t>(v[0] << 8 | v[1]) : v[0];
    }
    show();
}

void handleCommand(const uint8_t* payload, uint16_t length) {
    if (length == 6 && payload[0] == 0x01) {
        Settings chosen = {payload[1], payload[2], payload[3],
                           payload[4], payload[5], settings.brightness};
        if (choiceValid(chosen)) {
            releasePins();  // before the timer could drive the new driver's pins
            settings = chosen;
            testMode = false;
            saveSettings();
            startDriver();
        }
    } else if (length == 2 && payload[0] == 0x02 && payload[1] <= 15) {
        settings.brightness = payload[1];
        saveSettings();
        show();
    } else if (length == 2 && payload[0] == 0x03 && payload[1] <= 1) {
        testMode = payload[1] == 1;
        show();
    }
}

void handlePacket(uint8_t type, const uint8_t* payload, uint16_t length) {
    if (type == kTypeData) {
        handleData(payload, length);
    } else if (type == kTypeCommand) {
        handleCommand(payload, length);
    } else if (type == kTypePing) {
        Serial.write(kPingAnswer);
    }
}

void dropFirst() {
    --windowLength;
    memmove(window, window + 1, windowLength);
}

// The window holds the bytes of a packet not yet complete. A start that does not begin a packet
// is dropped alone and the rest read again, so a cut-off packet does not take the next with it.
void readByte(uint8_t byte) {
    window[windowLength++] = byte;
    while (windowLength > 0) {
        if (window[0] != kStart) {
            dropFirst();
            continue;
        }
        if (windowLength < 2) {
            return;
        }
        const uint8_t type = window[1];
        if (type != kTypeData && type != kTypeCommand && type != kTypePing) {
            dropFirst();
            continue;
        }
        if (windowLength < 4) {
            return;
        }
        const uint16_t length = static_cast<uint16_t>(window[2] << 8 | window[3]);
        if (length > kMaxPayload) {
            dropFirst();
            continue;
        }
        if (windowLength < length + 5) {
            return;
        }
        if (window[length + 4] != kEnd) {
            dropFirst();
            continue;
        }
        handlePacket(type, window + 4, length);
        windowLength = static_cast<uint16_t>(windowLength - (length + 5));
        memmove(window, window + length + 5, windowLength);
    }
}

void setup() {
    loadSettings();
    Serial.begin(115200);
    startDriver();
}

void loop() {
    while (Serial.available() > 0) {
        readByte(static_cast<uint8_t>(Serial.read()));
    }
}
