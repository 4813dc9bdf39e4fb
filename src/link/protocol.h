#pragma once
// The register protocol's numbers, each defined once for the link engine, the device model, the
// sessions and the windows: the address byte of a message, the command codes, the registers the
// program uses by number, the error bits of an error reply and the few fixed texts.
// The simulator and the tests restate them on purpose: they check the program from outside.

#include <cstdint>

// The first byte of every message: three flag bits and the unit address.
namespace AddressByte {
inline constexpr uint32_t Flag7 = 0x80;
inline constexpr uint32_t ErrorFlag = 0x40;   // the data holds error bits
inline constexpr uint32_t RequestFlag = 0x20; // set in every request the program builds
inline constexpr uint32_t UnitMask = 0x1F;    // the unit address
} // namespace AddressByte

// Unit addresses: 1 to 31 name one instrument on the line; 0 reaches whichever answers (a plain
// optical link always talks to 0).
namespace UnitAddress {
inline constexpr int Any = 0;
inline constexpr int Highest = 31;
} // namespace UnitAddress

namespace Command {
// The menu commands: what the instrument tells about an item of its settings menu.
inline constexpr int ReadType = 0x01;
inline constexpr int ReadMinimum = 0x02;
inline constexpr int ReadMaximum = 0x03;
inline constexpr int ReadFormatted = 0x05;  // the value as the instrument displays it
inline constexpr int ReadOptionText = 0x0D; // data: the option's index, two hexadecimal digits
inline constexpr int ReadPermission = 0x0F;
inline constexpr int ReadChildList = 0x14;  // data: the menu's instance
inline constexpr int ReadItemHeader = 0x15; // data: the item's instance
// The value commands.
inline constexpr int Execute = 0x10;
inline constexpr int Read = 0x11; // the value as stored (the raw value)
inline constexpr int Write = 0x12;
} // namespace Command

namespace Register {
// Identity.
inline constexpr int CommsType = 0x0001;
inline constexpr int InstrumentName = 0x0003;
inline constexpr int SoftwareVersion = 0x0004;
inline constexpr int SerialNumber = 0x0005;
inline constexpr int TokenVersion = 0x00E0;
inline constexpr int Region = 0x00E1;
// Live data and the panel.
inline constexpr int Key = 0x0008; // written: a key of the instrument's panel
inline constexpr int Display = 0x0009;
inline constexpr int MvPerVolt = 0x0023;
inline constexpr int ShownWeight = 0x0025;
inline constexpr int Capacity = 0x002F;
inline constexpr int Clock = 0x0150;
// Session, passcode levels and instrument commands.
inline constexpr int DefaultConfiguration = 0x0007;
inline constexpr int SaveSettings = 0x0010;
inline constexpr int SetupMenu = 0x0011;
inline constexpr int ResetInstrument = 0x0016;
inline constexpr int FullLevel = 0x0019;
inline constexpr int SafeLevel = 0x001A;
inline constexpr int ClockLevel = 0x001B;
inline constexpr int OperatorMenus = 0x001F;
inline constexpr int FactoryDefaults = 0x006F;
inline constexpr int FullPasscode = 0x00D0;
inline constexpr int SafePasscode = 0x00D1;
inline constexpr int OperatorPasscode = 0x00D2;
inline constexpr int MenuChanged = 0x00EE;
inline constexpr int SessionControl = 0x00EF; // data: kSessionRefreshData or kSessionEndData
inline constexpr int Day = 0x0152;
inline constexpr int Month = 0x0153;
inline constexpr int Year = 0x0154;
inline constexpr int Hour = 0x0155;
inline constexpr int Minute = 0x0156;
// Calibration.
inline constexpr int CalibrationRecord = 0x00F8; // needs the full setup level
inline constexpr int CalibrationStatus = 0x0021; // bit 0x2000 while a job runs, bits 0 to 3 its result code
inline constexpr int TestWeight = 0x0100;        // written: the test weight, in units of the last digit
inline constexpr int StartZeroCalibration = 0x0102;
// Executed, they answer with a status: data other than 0 means the step failed.
inline constexpr int StartSpanCalibration = 0x0103;
inline constexpr int SetLinearisationPoint = 0x0104;
inline constexpr int ClearLinearisationPoint = 0x0105; // executed with the point's index 0 to 9
inline constexpr int DirectZero = 0x0106;              // executed with mV/V x 10000, 32-bit hexadecimal
inline constexpr int DirectSpan = 0x0107;
inline constexpr int ZeroValue = 0x0111;
inline constexpr int FullScale = 0x0112;
inline constexpr int SpanValue = 0x0113;
inline constexpr int LinearisationPoint = 0x0115; // executed with the point's index 0 to 9
inline constexpr int SpanReference = 0x0121;
// Settings and products.
inline constexpr int ButtonPrintFormat = 0xA304;
inline constexpr int TotalPrintFormat = 0xA31E;
inline constexpr int StringTest = 0x004D;       // a string sent here is printed or previewed by the instrument
inline constexpr int ProductsRestored = 0x00ED; // sent last by a settings file: the products are complete again
inline constexpr int ProductAdd = 0xB001;
inline constexpr int ProductDelete = 0xB002;
inline constexpr int ProductsClear = 0xB005;        // every product goes, one fresh product remains
inline constexpr int ProductSelect = 0xB010;        // by position, from 1
inline constexpr int ProductDeleteConfirm = 0xB011; // the second step, right after ProductDelete
inline constexpr int ProductRename = 0xB012;
inline constexpr int ProductName = 0xB013; // the addressed product's name; its maximum is the name's capacity
inline constexpr int ProductMenu = 0xB100; // one menu per instance: 0 the list, 1 all, 2.. products
// Data store.
inline constexpr int SelectRecord = 0x8291;
inline constexpr int NextRecord = 0x8292;
inline constexpr int OldestRecord = 0x8294;
inline constexpr int NewestRecord = 0x8295;
} // namespace Register

// Written to Register::SessionControl: keeps the setup session open, or ends it.
inline constexpr char kSessionRefreshData[] = "FF";
inline constexpr char kSessionEndData[] = "01";

// Bits of an error reply's data, in the order of priority in which they are told.
namespace ErrorBit {
inline constexpr uint32_t CrcRequired = 0x0008;
inline constexpr uint32_t SessionTimedOut = 0x0010;
inline constexpr uint32_t BadParameter = 0x0040;
inline constexpr uint32_t SaveFailed = 0x0080;
inline constexpr uint32_t IllegalOperation = 0x0100;
inline constexpr uint32_t IllegalValue = 0x0200;
inline constexpr uint32_t OverRange = 0x0400;
inline constexpr uint32_t UnderRange = 0x0800;
inline constexpr uint32_t AccessDenied = 0x1000;
inline constexpr uint32_t NotImplemented = 0x2000;
inline constexpr uint32_t UnknownError = 0x4000;
} // namespace ErrorBit

// Plain texts handed straight to the transport, without any frame.
inline constexpr char kFastLinkOnText[] = ";00100078:E100;";  // instrument port to 57600 baud
inline constexpr char kFastLinkOffText[] = ";00100078:2580;"; // instrument port back to 9600 baud
inline constexpr char kKeepAliveText[] = "00110005;";         // read of register 0x0005: keeps a fast link in use
