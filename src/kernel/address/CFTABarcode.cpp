/*
 * Fills, sizes, draws and stores the postal barcode field of an address. Address text arrives
 * through SetString by category (ZIP, country, street), and the field picks its code from a panel
 * format in setFormat or, while still undecided, from the country. Every change to what would be
 * encoded calls InvalidateCodeBars, and ExpandByText then works out the size from a bar count,
 * encoding and caching four-state bars when asked. Draw expands again when flagged, hands the ZIP
 * or the cached bars to the drawer and takes its size from the bars drawn. Serialize writes the
 * inputs, and on reading rebuilds the shown ZIP and the size from them.
 */
#include "kernel/address/CFTABarcode.h"

#include "kernel/address/CAddressFormat.h"
#include "kernel/address/CEncodeBars.h"
#include "kernel/render/CDDBarcodeBars.h"
#include "kernel/render/CDDDrawer.h"
#include "kernel/base/CAEnvironment.h"
#include "kernel/base/CDDArchive.h"
#include "kernel/base/CDDArchiveKeys.h"
#include "platform/PWAttributedString.h"

#include <QTextCursor>
#include <QTextDocument>

#include <string>

namespace {

// Four-state code words: 16 symbols of 6 bits, 12 of them data.
constexpr unsigned int kCodeSymbols = 16;
constexpr unsigned int kDataSymbols = 12;
constexpr unsigned int kSymbolBits = 6;
// The data string the field encodes is always of data-content identifier 1.
constexpr unsigned int kDCI = 1;
// The bars of each code hang from a baseline this far below the field's top.
constexpr double kBaselineGap = 2.0;

// Maps a lower-case country code to its barcode; any other code, an empty one included, gives
// btNone, so the field stays undecided.
barcodeType typeForCountryCode(const QString &code)
{
    if (code == QLatin1String("us"))
        return btPOSTNET;
    if (code == QLatin1String("uk"))
        return btRM4SCC;
    if (code == QLatin1String("ca"))
        return btFourState;
    return btNone;
}

// Only ASCII digits count; other Unicode digits are neither counted nor encoded.
bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

CFTABarcode::CFTABarcode(CFTComponent *parent)
    : CFTAAddressText(true, tcBarcode, adWork, nullptr, parent)
{
    // Both constructors run init before ExpandByText, so a new field with an empty ZIP takes its
    // size from the placeholder label.
    init();
    ExpandByText();
}

CFTABarcode::CFTABarcode(double x, double y)
    : CFTAAddressText(x, y, tcBarcode, nullptr, nullptr)
{
    init();
    ExpandByText();
}

CFTABarcode::~CFTABarcode() = default;

void CFTABarcode::init()
{
    // A new field starts as a panel member with room below it, left-aligned and drawing POSTNET.
    m_location = blPanelRoomBelow;
    m_bNeedAutoExpand = true;
    m_alignment = taLeft;
    CDDString label;
    CDDString::initStringWithBarcodeLabel(label);
    // A styled label is copied through a scratch document so the placeholder keeps the label's
    // formatting; a plain one is set as bare text.
    if (const QTextDocumentFragment *styled = label.getAttributedData()) {
        QTextDocument document;
        QTextCursor(&document).insertFragment(*styled);
        mBarcodeLabel.setAttributedString(PWAttributedString::fromDocument(&document));
    } else {
        mBarcodeLabel.setString(label.getData(), nullptr);
    }
    m_barcodeType = btPOSTNET;
    // Cache and count start empty, so the first four-state sizing encodes afresh.
    mCodeBars.clear();
    mBarCount = 0;
}

// --- Bar counts --------------------------------------------------------------------------------------

int CFTABarcode::calcBarcodeWidth(const CDDString &zip)
{
    // Counts digits only, skipping dashes and blanks: "12345-6789" has 9 digits, giving 5 × 9 + 7
    // = 52 bars. A code with no digits gives 0, which sizing and drawing take as nothing to
    // encode.
    int digits = 0;
    for (const QChar c : zip.getData())
        digits += isDecimalDigit(c) ? 1 : 0;
    return digits == 0 ? 0 : 5 * digits + 7;
}

int CFTABarcode::calc_RM4SCC_BarcodeWidth(const CDDString &zip)
{
    // Counts digits and capital letters only; lower case is not counted, which is why callers pass
    // encodedZIP(). "SW1A 1AA" has 7 such characters, giving 4 × 7 + 6 = 34 bars.
    int characters = 0;
    for (const QChar c : zip.getData())
        characters += isDecimalDigit(c) || (c >= u'A' && c <= u'Z') ? 1 : 0;
    return characters == 0 ? 0 : 4 * characters + 6;
}

CDDString CFTABarcode::encodedZIP() const
{
    // Postcodes with letters are written in capitals on mail; a postcode typed in lower case
    // means the same and must not lose its letters or its bars.
    if (m_barcodeType == btRM4SCC || m_barcodeType == btFourState)
        return CDDString(mZIP.getData().toUpper());
    return mZIP;
}

// --- Text, label and panel room ----------------------------------------------------------------------

void CFTABarcode::showZIP()
{
    // The text's current character format is kept, so replacing the string does not reset its font
    // or style.
    const std::optional<QTextCharFormat> style = mText.GetFontAttr(nullptr);
    mText.setString(mZIP.getData(), style ? &*style : nullptr);
}

void CFTABarcode::SetText(const CDDText *text)
{
    // A null text leaves the ZIP and the shown text as they were.
    if (!text)
        return;
    mZIP = CDDString(text->getString());
    showZIP();
}

void CFTABarcode::setLabel(const CDDString &label)
{
    const std::optional<QTextCharFormat> style = mBarcodeLabel.GetFontAttr(nullptr);
    mBarcodeLabel.setString(label.getData(), style ? &*style : nullptr);
}

void CFTABarcode::setLabelFont(const PWFont &font)
{
    mBarcodeLabel.SetFont(font);
}

double CFTABarcode::GetPaddedTopSizeY() const
{
    // Room is reserved only on the side the location names, and only while a code is chosen; an
    // undecided field takes no room.
    return m_location == blPanelRoomAbove && m_barcodeType != btNone ? kPanelRoom : 0.0;
}

double CFTABarcode::GetPaddedBottomSizeY() const
{
    return m_location == blPanelRoomBelow && m_barcodeType != btNone ? kPanelRoom : 0.0;
}

bool CFTABarcode::isEnabled(bool) const
{
    // Enabled follows the field mode alone: showAll is ignored, and only a mode whose value is
    // zero disables the field.
    return int(m_fieldMode) != 0;
}

int CFTABarcode::GetContainTextCategories(textCategory *categories, int maximum)
{
    // With no array or a zero maximum it reports how many categories it needs (3); with an array
    // too small it writes nothing and returns 0.
    if (!categories || maximum == 0)
        return 3;
    if (maximum < 3)
        return 0;
    categories[0] = tcCountry;
    categories[1] = tcStreet;
    categories[2] = tcZIP;
    return 3;
}

// --- Filling and choosing the code -------------------------------------------------------------------

void CFTABarcode::SetString(bool toFrom, textCategory category, addressType, const CDDString &text, textCategory,
                            bool)
{
    // Values for the other side (recipient or sender) are ignored entirely, without a resize.
    if (toFrom != m_bToFrom)
        return;
    if (category == tcZIP) {
        // An unchanged ZIP keeps the cached bars; the shown text is refreshed either way.
        if (!(text == mZIP)) {
            mZIP = text;
            InvalidateCodeBars();
        }
        showZIP();
    } else if (category == tcCountry) {
        mCountry = text;
        // Once a code is chosen it stays through country changes; only an undecided field
        // follows the country.
        if (m_barcodeType == btNone) {
            // The country text is looked up first; if that finds no code and the text is the one
            // given to setCountryCodeOfText, that code is used; otherwise the environment's
            // default country decides. A code other than us, uk or ca leaves the field at btNone.
            QString code = CDDString::getCountryCodeFromString(text).getData();
            if (code.isEmpty() && text.getData() == m_countryCodeOfText.first)
                code = m_countryCodeOfText.second;
            if (code.isEmpty())
                code = CAEnvironment::defaultCountry();
            m_barcodeType = typeForCountryCode(code);
            InvalidateCodeBars();
        }
    } else if (category == tcStreet) {
        if (!(text == mStreet)) {
            mStreet = text;
            InvalidateCodeBars();
        }
    }
    // Every call ends with a resize, since the ZIP, the chosen code and the four-state bars all
    // change the size.
    ExpandByText();
}

int CFTABarcode::setFormat(const CAddressFormat *format, int)
{
    // The format's address part carries the country; without it no code is drawn.
    const CAddressFormat *country = format ? format->getFormatWithKey(tcAddress) : nullptr;
    if (!country) {
        m_barcodeType = btNone;
    } else if (format->isCustomFormat() || country->isCustomFormat()) {
        m_barcodeType = btPOSTNET;
    } else {
        // A built-in country format's name is read as its country code through typeForCountryCode.
        const CDDString *code = country->name();
        m_barcodeType = code ? typeForCountryCode(code->getData()) : btNone;
    }
    // Unlike a country change in SetString, a format always replaces an earlier choice. The return
    // value is always 0.
    InvalidateCodeBars();
    ExpandByText();
    return 0;
}

// --- Four-state bars ---------------------------------------------------------------------------------

void CFTABarcode::InvalidateCodeBars()
{
    mCodeBars.clear();
    // Releases the memory as well as the contents, so an emptied cache holds nothing.
    mCodeBars.shrink_to_fit();
}

void CFTABarcode::CacheCodeBars()
{
    // Only four-state fields are encoded, and a non-empty cache is reused as it is, so every
    // change to the ZIP or street must call InvalidateCodeBars first.
    if (m_barcodeType != btFourState || !mCodeBars.empty())
        return;
    // A failed encoding must not leave the count of earlier bars behind: sizing and drawing would
    // reserve room for bars that are not there.
    mBarCount = 0;
    CEncodeBars encoder;
    if (encoder.InitEncoder(kCodeSymbols, kDataSymbols, kSymbolBits) != CEncodeBars::kSuccess)
        return;
    // The ZIP and the street both go to the encoder in capitals, as UTF-8.
    const QByteArray zip = encodedZIP().UTF8String();
    const QByteArray street = mStreet.getData().toUpper().toUtf8();
    const std::string data = recognizeAddressInfo(kDCI, std::string_view(zip.constData(), size_t(zip.size())),
                                                  std::string_view(street.constData(), size_t(street.size())));
    if (encoder.Encode4State(std::string_view(data)) != CEncodeBars::kSuccess)
        return;
    const short count = encoder.GetNumber4StateBars();
    if (count <= 0)
        return;
    // The buffer has one element beyond the count and only the first count bars are kept.
    // mBarCount is set only after every step succeeds, so any failure leaves a count of 0 and an
    // empty cache.
    std::vector<unsigned char> bars(size_t(count) + 1, 0);
    if (encoder.Get4StateBars(bars.data()) != CEncodeBars::kSuccess)
        return;
    mCodeBars.assign(bars.begin(), bars.begin() + count);
    mBarCount = count;
}

// --- Sizing and drawing ------------------------------------------------------------------------------

void CFTABarcode::takePlaceholderSize()
{
    mdSizeX = mBarcodeLabel.getContSizeX();
    mdSizeY = mBarcodeLabel.getContSizeY();
}

void CFTABarcode::ExpandByText()
{
    // The flag is cleared first: Draw calls this whenever the flag is set, and an explicit call
    // satisfies it.
    m_bNeedAutoExpand = false;
    const double oldWidth = mdSizeX;
    // An undecided field shows no text. It keeps the placeholder's size only when standalone;
    // inside a panel it shrinks to nothing.
    if (m_barcodeType == btNone) {
        mText.setString(QString(), nullptr);
        if (m_location == blStandalone) {
            takePlaceholderSize();
        } else {
            mdSizeX = 0.0;
            mdSizeY = 0.0;
        }
    } else if (mZIP.isEmpty()) {
        mText.setString(QString(), nullptr);
        takePlaceholderSize();
    } else {
        // The width is one pitch more than the bar count: POSTNET with 52 bars is 53 × 3.2727273 ≈
        // 173.5 points wide and 13 high.
        showZIP();
        int bars = 0;
        double pitch = 0.0;
        double height = 0.0;
        switch (m_barcodeType) {
        case btPOSTNET:
            bars = calcBarcodeWidth(mZIP);
            pitch = kPOSTNETPitch;
            height = kPOSTNETHeight;
            break;
        case btRM4SCC:
            bars = calc_RM4SCC_BarcodeWidth(encodedZIP());
            pitch = kRM4SCCPitch;
            height = kRM4SCCHeight;
            break;
        case btFourState:
            CacheCodeBars();
            bars = mBarCount;
            pitch = kFourStatePitch;
            height = kFourStateHeight;
            break;
        default:
            break;
        }
        if (bars > 0) {
            mdSizeX = (bars + 1) * pitch;
            mdSizeY = height;
        } else if (pitch > 0.0) {
            // Nothing to encode: the field shows its placeholder, so it takes that room.
            takePlaceholderSize();
        } else {
            mdSizeX = 0.0;
            mdSizeY = 0.0;
        }
    }
    // Growth is spread by alignment so the anchored edge stays put: a right-aligned field widening
    // from 50 to 80 points moves its origin 30 to the left, a centred one 15, and a left-aligned
    // one grows to the right. A narrowing field moves the other way.
    const double growth = mdSizeX - oldWidth;
    if (m_alignment == taRight)
        mdOriginX -= growth;
    else if (m_alignment == taCenter)
        mdOriginX -= growth / 2.0;
}

void CFTABarcode::Draw(CDDDrawer *drawer, bool, const CFTComponentsInterface *, bool, bool output)
{
    // In print, an undecided field with no ZIP draws nothing and is not resized.
    if (output && mZIP.isEmpty() && m_barcodeType == btNone)
        return;
    if (m_bNeedAutoExpand)
        ExpandByText();
    // A null drawer still lets the size be brought up to date.
    if (!drawer)
        return;
    const auto drawPlaceholder = [&] {
        // The placeholder is drawn only on screen; output passes draw nothing for it.
        if (!output)
            mBarcodeLabel.draw(mdOriginX, mdOriginY, mdSizeX, mdSizeY, false, nullptr, drawer, 0.0, nullptr, nullptr);
    };
    if (m_barcodeType == btNone) {
        if (m_location == blStandalone)
            drawPlaceholder();
        return;
    }
    if (mZIP.isEmpty()) {
        drawPlaceholder();
        return;
    }
    int drawn = 0;
    switch (m_barcodeType) {
    case btPOSTNET:
        // The stored size comes from the count the drawer returns, not from the counting helpers,
        // so the bars actually drawn decide it.
        if (calcBarcodeWidth(mZIP) == 0)
            break;
        drawn = drawer->DrawBarcode(mdOriginX + BARCODE_SPACE, mdOriginY + BARCODE_HIGHT_BIG + kBaselineGap, mZIP);
        mdSizeX = (drawn + 1) * kPOSTNETPitch;
        mdSizeY = kPOSTNETHeight;
        return;
    case btRM4SCC: {
        const CDDString zip = encodedZIP();
        if (calc_RM4SCC_BarcodeWidth(zip) == 0)
            break;
        drawn = drawer->Draw_RM4SCC_Barcode(mdOriginX + BARCODE_RM4SCC_WIDTH,
                                            mdOriginY + BARCODE_RM4SCC_HEIGHT + kBaselineGap, zip);
        mdSizeX = (drawn + 1) * kRM4SCCPitch;
        mdSizeY = kRM4SCCHeight;
        return;
    }
    case btFourState:
        // The cached bars and their count are passed as they are; an encoding that failed leaves
        // the cache empty, and the placeholder is drawn instead.
        CacheCodeBars();
        if (mCodeBars.empty())
            break;
        drawn = drawer->Draw_CPC_Barcode(mdOriginX + BARCODE_CPC_SPACE, mdOriginY + BARCODE_CPC_HEIGHT + kBaselineGap,
                                         mZIP, mCodeBars.data(), mBarCount);
        mdSizeX = (drawn + 1) * kFourStatePitch;
        mdSizeY = kFourStateHeight;
        return;
    default:
        return;
    }
    // A code with nothing to encode shows the invitation on screen and nothing in print.
    drawPlaceholder();
}

// --- Geometry and picking ----------------------------------------------------------------------------

void CFTABarcode::SetAngle(double)
{
    // The angle is always forced to zero, so a barcode never rotates.
    mdAngle = 0.0;
}

CFTComponent *CFTABarcode::PickMe(double x, double y, bool &selected, double tolerance, actionType &action, int mode)
{
    // A point strictly inside the bounds picks the field. Points on the edges and within the
    // tolerance go to the base class, and any hit from there comes back with its action reset to
    // actionUnset.
    if (x > mdOriginX && x < mdOriginX + mdSizeX && y > mdOriginY && y < mdOriginY + mdSizeY)
        return this;
    CFTComponent *const hit = CFTComponent::PickMe(x, y, selected, tolerance, action, mode);
    if (hit)
        action = actionUnset;
    return hit;
}

// --- Archive -----------------------------------------------------------------------------------------

bool CFTABarcode::Serialize(const CDDArchive &archive, std::vector<CFTComponent *> *list)
{
    // Base fields are stored or read first; the result of that call is not used, and this method
    // always returns true.
    CFTAAddressText::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(key_BarcodeLocation, int(m_location));
        archive.SetData(key_BarcodeType, int(m_barcodeType));
        archive.SetData(key_ZIPForBarcode, mZIP);
        archive.SetData(key_CountryForBarcode, mCountry);
        archive.SetData(key_StreetForBarcode, mStreet);
        return true;
    }
    // Reading starts from the current values: where a key is absent or outside its range, GetData
    // reports failure and the field keeps what it had.
    int location = int(m_location);
    if (archive.GetData(key_BarcodeLocation, &location, CDDRanges::kBarcodeLocation))
        m_location = barcodeLocation(location);
    int type = int(m_barcodeType);
    if (archive.GetData(key_BarcodeType, &type, CDDRanges::kBarcodeType))
        m_barcodeType = barcodeType(type);
    archive.GetData(key_ZIPForBarcode, mZIP);
    archive.GetData(key_CountryForBarcode, mCountry);
    archive.GetData(key_StreetForBarcode, mStreet);
    // After reading, the ZIP is shown again, cached bars are dropped and the size is rebuilt,
    // since none of these are stored.
    showZIP();
    InvalidateCodeBars();
    ExpandByText();
    return true;
}
