// Splitting the data string and checking its fields against the layout of its DCI.
#include "kernel/address/CEncodeBars.h"

#include "kernel/address/CEncodeBarsTables.h"

#include <algorithm>

using FourStateTables::Base38;
using FourStateTables::C_Table;
using FourStateTables::D_Table;
using FourStateTables::isDigit;
using FourStateTables::isLetter;
using FourStateTables::isUpper;
using FourStateTables::kInvalid;
using FourStateTables::lookup;
using FourStateTables::toUpper;
using FourStateTables::Z_Table;

namespace {

// The count is checked before each field is stored, so ten fields pass and an eleventh is refused.
constexpr std::size_t kMaxFields = 10;
constexpr std::size_t kMaxFieldLength = 30;

// True for an empty field as well, so VerifyAL treats an empty civic number like an all-blank one.
bool isBlank(std::string_view field)
{
    return std::all_of(field.begin(), field.end(), [](char c) { return c == ' '; });
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

// Digits only, at least one and at most `width`, stored right-aligned and zero-padded to `width`.
bool verifyNumerics(std::string_view field, std::size_t width, std::string &out)
{
    // Example: "42" at width 5 becomes "00042". An empty field, or six digits at width 5, fails
    // and leaves out untouched.
    if (field.empty() || field.size() > width || !allDigits(field))
        return false;
    out = std::string(width - field.size(), '0') + std::string(field);
    return true;
}

// A small decimal field read as a number; -1 when it is not one to `maxDigits` digits.
int smallNumber(std::string_view field, std::size_t maxDigits)
{
    // Callers ask for at most four digits, so the value stays below 10000. Each caller checks its
    // own range on top.
    if (field.empty() || field.size() > maxDigits || !allDigits(field))
        return -1;
    int value = 0;
    for (const char c : field)
        value = value * 10 + (c - '0');
    return value;
}

// Letters and digits alternating from a letter, six of them; anything else between them is skipped.
bool verifyPostalCode(std::string_view field, std::string &out)
{
    std::string code;
    for (const char c : field) {
        if (!isLetter(c) && !isDigit(c))
            continue;
        // Positions 0, 2 and 4 take letters and the odd ones take digits. So "k1a 0b1" skips the
        // blank and yields "K1A0B1".
        const bool wantLetter = code.size() % 2 == 0;
        // A seventh letter or digit is refused rather than dropped, so a field with trailing
        // letters or digits fails.
        if (code.size() == 6 || (wantLetter ? !isLetter(c) : !isDigit(c)))
            return false;
        code += toUpper(c);
    }
    // Fewer than six, as in "K1A0B", fails without touching out.
    if (code.size() != 6)
        return false;
    out = code;
    return true;
}

bool verifyPOCI(std::string_view field, std::string &out)
{
    std::string postal;
    // The first six characters must pass as a postal code. The loop below also refuses a blank
    // among them, which verifyPostalCode alone would skip.
    if (field.size() < 6 || field.size() > 11 || !verifyPostalCode(field.substr(0, 6), postal))
        return false;
    for (const char c : field.substr(0, 6)) {
        if (!isLetter(c) && !isDigit(c))
            return false;
    }
    std::string rest;
    for (const char c : field.substr(6)) {
        if (!isLetter(c) && !isDigit(c) && c != ' ')
            return false;
        rest += toUpper(c);
    }
    // The result is always 11 characters: the postal code, then the uppercased rest padded to
    // five. So "k1a0b1ab" gives "K1A0B1AB   ".
    out = postal + rest + std::string(5 - rest.size(), ' ');
    return true;
}

bool verifyCountryCode(std::string_view field, std::string &out)
{
    if (field.size() != 2)
        return false;
    // out is rebuilt from empty. Each character is uppercased before it is looked up and stored.
    out.clear();
    for (const char c : field) {
        if (lookup(Z_Table, toUpper(c)) == kInvalid)
            return false;
        out += toUpper(c);
    }
    return true;
}

bool verifyUSPC(std::string_view field, std::string &out)
{
    if (field.empty() || field.size() > 11)
        return false;
    for (const char c : field) {
        // Unlike the country and foreign codes, characters are looked up as given, not uppercased.
        if (lookup(D_Table, c) == kInvalid)
            return false;
    }
    // Left-aligned and blank-padded to 11, so "12345" gains six blanks.
    out = std::string(field) + std::string(11 - field.size(), ' ');
    return true;
}

bool verifyForeignPC(std::string_view field, std::string &out)
{
    if (field.empty() || field.size() > 9)
        return false;
    out.clear();
    for (const char c : field) {
        if (lookup(Z_Table, toUpper(c)) == kInvalid)
            return false;
        out += toUpper(c);
    }
    out += std::string(9 - field.size(), ' ');
    return true;
}

// Reads `field` backwards into an area of `width` characters filled from the right. Blanks before the
// last character are skipped when `skipBlanks`; `accept` judges (and may change) every character.
template <typename Accept>
bool fillBackwards(std::string_view field, std::size_t width, bool skipBlanks, std::string &area, Accept accept)
{
    // The area starts all blank, so a short field leaves its leftmost slots blank.
    area.assign(width, ' ');
    std::size_t slot = width;
    // Example: civic "12 a" at width 4. 'a' goes to slot 3, uppercased by VerifyAL's accept; the
    // blank is skipped; then '2' and '1' follow, giving " 12A".
    for (std::size_t i = field.size(); i-- > 0;) {
        char c = field[i];
        // The last character is never skipped as a blank: it always goes through accept with last
        // set.
        const bool last = i + 1 == field.size();
        if (skipBlanks && !last && c == ' ')
            continue;
        if (slot == 0 || !accept(c, last))
            return false;
        area[--slot] = c;
    }
    return true;
}

} // namespace

long CEncodeBars::VerifyDataString(std::string_view data, std::vector<std::string> &fields)
{
    // fields is emptied first. On an error it keeps the fields split so far.
    fields.clear();
    std::size_t start = 0;
    while (true) {
        // Every comma splits, so "2,,x" gives "2", "" and "x". A trailing comma adds an empty last
        // field, and an empty string gives one empty field.
        const std::size_t comma = data.find(',', start);
        const std::string_view field =
            data.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (fields.size() == kMaxFields)
            return SetErrorInfo(kErrFieldCount, "more than 10 fields");
        if (field.size() > kMaxFieldLength)
            return SetErrorInfo(kErrFieldLength, "a field longer than 30 characters");
        fields.emplace_back(field);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Set only when the split succeeds. The loop always stores at least one field, so fields[0]
    // exists here.
    m_fieldCount = static_cast<int>(fields.size());

    // Two digits allow 0 to 99; the test below narrows it to 0 to 63.
    const int dci = smallNumber(fields[0], 2);
    if (dci < 0 || dci > 63)
        return SetErrorInfo(kErrDCI, "the DCI is not a number from 0 to 63");
    // Only these DCIs have a layout in VerifyLayout; any other value from 0 to 63 is refused here.
    static constexpr int kLayouts[] = {1, 2, 11, 12, 39, 40, 41, 42, 53, 54};
    if (std::find(std::begin(kLayouts), std::end(kLayouts), dci) == std::end(kLayouts))
        return SetErrorInfo(kErrNoLayout, "no layout for this DCI");
    // m_dci changes only on success, and it is what VerifyLayout switches on.
    m_dci = dci;
    return kSuccess;
}

bool CEncodeBars::VerifyAL(std::string_view civic, std::string_view second)
{
    // The stored locator is nine characters: four for the civic number and five for the second
    // part.
    if (civic.size() > 4 || second.size() > 5)
        return false;
    std::string civicArea(4, ' ');
    std::string secondArea(5, ' ');
    if (!isBlank(civic)) {
        // Every civic character but the last must be a digit. The last may be any Z_Table
        // character, uppercased, such as a suffix letter.
        const bool civicOk = fillBackwards(civic, 4, true, civicArea, [](char &c, bool last) {
            if (!last)
                return isDigit(c);
            c = toUpper(c);
            return lookup(Z_Table, c) != kInvalid;
        });
        if (!civicOk)
            return false;
        if (!isBlank(second)) {
            // A suffix digit from 4 up would read as part of the number.
            const char suffix = civicArea[3];
            if (suffix >= '4' && suffix <= '9')
                return false;
            const bool secondOk = fillBackwards(second, 5, false, secondArea, [](char &c, bool) {
                c = toUpper(c);
                return lookup(Z_Table, c) != kInvalid;
            });
            if (!secondOk)
                return false;
        }
    } else {
        // With no civic number, the second part must begin with R or r. The R is not stored, so
        // "r12" gives "   12" beside four blank civic characters.
        if (second.empty() || (second[0] != 'R' && second[0] != 'r'))
            return false;
        // Here inner blanks are not skipped, and characters are not uppercased before the lookup.
        const bool secondOk = fillBackwards(second.substr(1), 5, false, secondArea,
                                            [](char &c, bool) { return lookup(Z_Table, c) != kInvalid; });
        if (!secondOk)
            return false;
    }
    // Written only after both parts pass, so a refused locator leaves the record as VerifyLayout
    // reset it.
    m_record.addressLocator = civicArea + secondArea;
    return true;
}

long CEncodeBars::VerifyLayout(const std::vector<std::string> &f)
{
    // Cleared so that nothing from an earlier data string survives a failed or shorter layout.
    m_record = Record{};
    m_variant = 0;
    const std::size_t count = f.size();
    // m_dci is the value VerifyDataString stored; the default answers any other.
    switch (m_dci) {
    case 1:
    case 11:
    case 2:
    case 12: {
        const bool withCustomer = m_dci == 2 || m_dci == 12;
        // DCI 1 and 11 take four fields: DCI, postal code, civic number and second part. DCI 2 and
        // 12 add a product type and a numeric field, for six.
        if (count != (withCustomer ? 6u : 4u))
            return SetErrorInfo(withCustomer ? kErrDCI2Fields : kErrDCI1Fields, "wrong field count");
        if (!verifyPostalCode(f[1], m_record.postalCode))
            return SetErrorInfo(kErrPostalCode, "postal code invalid");
        if (!VerifyAL(f[2], f[3]))
            return SetErrorInfo(kErrAddressLocator, "address locator invalid");
        if (withCustomer) {
            // Four digits allow up to 9999, so the 0 to 1023 range is checked separately.
            m_record.productType5 = smallNumber(f[4], 4);
            if (m_record.productType5 < 0 || m_record.productType5 > 1023)
                return SetErrorInfo(kErrProductType5, "product type invalid");
            if (!verifyNumerics(f[5], 15, m_record.numeric))
                return SetErrorInfo(kErrNumeric, "numeric field invalid");
        }
        return kSuccess;
    }
    case 39:
        return Process_DCI39(f);
    case 40:
        return Process_DCI40(f);
    case 41:
    case 42:
        return Process_DCI41(f);
    case 53:
    case 54: {
        const bool withCustomer = m_dci == 53;
        // Here DCI 53 is the one with the two extra fields, five in all; 54 has three.
        if (count != (withCustomer ? 5u : 3u))
            return SetErrorInfo(withCustomer ? kErrDCI53Fields : kErrDCI54Fields, "wrong field count");
        if (!verifyCountryCode(f[1], m_record.countryCode))
            return SetErrorInfo(kErrCountryCode, "country code invalid");
        // The country code is already uppercased, so "us" also picks the US rules.
        const bool postalOk = m_record.countryCode == "US" ? verifyUSPC(f[2], m_record.postalCode)
                                                           : verifyForeignPC(f[2], m_record.postalCode);
        if (!postalOk)
            return SetErrorInfo(kErrForeignPostalCode, "postal code invalid for the country");
        if (withCustomer) {
            m_record.productType5 = smallNumber(f[3], 4);
            if (m_record.productType5 < 0 || m_record.productType5 > 1023)
                return SetErrorInfo(kErrProductType5, "product type invalid");
            if (!verifyNumerics(f[4], 15, m_record.numeric))
                return SetErrorInfo(kErrNumeric, "numeric field invalid");
        }
        return kSuccess;
    }
    default:
        return SetErrorInfo(kErrNoLayout, "no layout for this DCI");
    }
}

long CEncodeBars::Process_DCI39(const std::vector<std::string> &f)
{
    if (f.size() != 3)
        return SetErrorInfo(kErrDCI39Fields, "wrong field count");
    // Only the first character of the type field counts, uppercased. An empty field gives a null
    // character, which fails the test.
    const char type = f[1].empty() ? '\0' : toUpper(f[1][0]);
    if (!isDigit(type) && !isUpper(type))
        return SetErrorInfo(kErrDCI39Type, "type invalid");
    m_record.type39 = type;
    const std::string &text = f[2];
    // A letter type takes up to 30 D_Table characters, stored as given and blank-padded to 30.
    if (isUpper(type)) {
        if (text.size() >= 31)
            return SetErrorInfo(kErrDCI39LongField, "field of 31 characters or more");
        for (const char c : text) {
            if (lookup(D_Table, c) == kInvalid)
                return SetErrorInfo(kErrCharacter, "a character outside the digits and blank");
        }
        m_record.freeField = text + std::string(30 - text.size(), ' ');
        return kSuccess;
    }
    if (text.size() > 20)
        return SetErrorInfo(kErrDCI39Length, "field longer than 20 characters");
    std::string padded = text + std::string(20 - text.size(), ' ');
    // Type 3 text must start with six blank-free postal characters. They are replaced by their
    // uppercased form.
    if (type == '3') {
        for (const char c : text) {
            if (lookup(C_Table, c) == kInvalid)
                return SetErrorInfo(kErrCharacter, "a character outside the table");
        }
        std::string postal;
        if (text.size() < 6 || !verifyPostalCode(std::string_view(text).substr(0, 6), postal))
            return SetErrorInfo(kErrPostalCode, "postal code invalid");
        padded.replace(0, 6, postal);
    } else {
        // The padding blanks are looked up too, along with the uppercased text.
        for (char &c : padded) {
            c = toUpper(c);
            if (lookup(Z_Table, c) == kInvalid)
                return SetErrorInfo(kErrCharacter, "a character outside the table");
        }
    }
    m_record.freeField = padded;
    return kSuccess;
}

long CEncodeBars::Process_DCI40(const std::vector<std::string> &f)
{
    if (f.size() < 3)
        return SetErrorInfo(kErrDCI40Fields, "fewer than 3 fields");
    // At least three fields are needed so that f[1] and f[2] exist before the variant is read.
    m_variant = smallNumber(f[1], 2);
    if (m_variant < 1 || m_variant > 16)
        return SetErrorInfo(kErrDCI40Variant, "variant invalid");
    // Variant 1 takes five fields, 2 to 7 take four, and 8 to 16 take three. For example, variant
    // 6 wants DCI, variant, POCI and number.
    const std::size_t wanted = m_variant == 1 ? 5 : m_variant <= 7 ? 4 : 3;
    if (f.size() != wanted)
        return SetErrorInfo(kErrDCI40VariantFields, "wrong field count for the variant");

    if (m_variant == 1) {
        // The postal code must begin with X once uppercased, so "x1a0b1" passes.
        if (!verifyPostalCode(f[2], m_record.postalCode) || m_record.postalCode[0] != 'X')
            return SetErrorInfo(kErrPostalCode, "postal code invalid");
        m_record.productType = smallNumber(f[3], 2);
        if (m_record.productType < 0 || m_record.productType >= 64)
            return SetErrorInfo(kErrProductType, "product type invalid");
        if (!verifyNumerics(f[4], 10, m_record.customerInformation))
            return SetErrorInfo(kErrCustomerInformation, "customer information invalid");
    } else if (m_variant <= 4) {
        if (!verifyPostalCode(f[2], m_record.postalCode))
            return SetErrorInfo(kErrPostalCode, "postal code invalid");
        if (!verifyNumerics(f[3], 11, m_record.numeric))
            return SetErrorInfo(kErrNumeric, "numeric field invalid");
    } else if (m_variant <= 7) {
        if (!verifyPOCI(f[2], m_record.poci))
            return SetErrorInfo(kErrPOCI, "POCI invalid");
        if (!verifyNumerics(f[3], 3, m_record.numeric))
            return SetErrorInfo(kErrNumeric, "numeric field invalid");
        // stoi reads at most three digits here, so "127" passes and "128" fails.
        if (std::stoi(m_record.numeric) >= 128)
            return SetErrorInfo(kErrDCI40Number, "number 128 or more");
    } else if (m_variant <= 10) {
        if (!verifyNumerics(f[2], 18, m_record.numeric))
            return SetErrorInfo(kErrNumeric, "numeric field invalid");
    } else if (m_variant <= 13) {
        if (f[2].size() >= 12)
            return SetErrorInfo(kErrDCI40Base38Length, "12 characters or more");
        for (const char c : f[2]) {
            if (lookup(Base38, c) == kInvalid)
                return SetErrorInfo(kErrCharacter, "a character outside the table");
        }
        m_record.freeField = f[2] + std::string(11 - f[2].size(), ' ');
    } else {
        if (f[2].size() >= 11)
            return SetErrorInfo(kErrDCI40TextLength, "11 characters or more");
        for (const char c : f[2]) {
            if (lookup(C_Table, c) == kInvalid)
                return SetErrorInfo(kErrCharacter, "a character outside the table");
        }
        // C_Table text under 11 characters, blank-padded to 10.
        m_record.freeField = f[2] + std::string(10 - f[2].size(), ' ');
    }
    return kSuccess;
}

long CEncodeBars::Process_DCI41(const std::vector<std::string> &f)
{
    if (f.size() != 4)
        return SetErrorInfo(kErrDCI41Fields, "wrong field count");
    if (!verifyPostalCode(f[1], m_record.postalCode))
        return SetErrorInfo(kErrPostalCode, "postal code invalid");
    // The letter is checked as given: DCI 42 takes only a capital D, F, U or W.
    if (f[2].size() != 1 || !isLetter(f[2][0]))
        return SetErrorInfo(kErrDCI41Letter, "not exactly one letter");
    const char letter = f[2][0];
    if (m_dci == 42 && letter != 'D' && letter != 'F' && letter != 'U' && letter != 'W')
        return SetErrorInfo(kErrDCI41Letter, "letter not one of D, F, U, W");
    // What is stored is the letter's value in C_Table, not the letter itself.
    m_record.letter41 = static_cast<unsigned char>(lookup(C_Table, letter));
    std::string number;
    if (!verifyNumerics(f[3], 3, number))
        return SetErrorInfo(kErrNumeric, "numeric field invalid");
    // The number is zero-padded first, so "7" becomes "007" and reads as 7. Up to 999 can arrive
    // before the limit.
    m_record.number41 = std::stoi(number);
    if (m_record.number41 > 255)
        return SetErrorInfo(kErrDCI41Number, "number above 255");
    return kSuccess;
}
