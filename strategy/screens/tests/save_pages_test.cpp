// The slot file field by field and each field it refuses, and the
// game-options, save and load pages: the slot table read from the slot
// files, the rows' answers, scrolling, the Load, Save and Erase buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/rle.h"
#include "strategy/screens/rm_save.h"
#include "strategy/sim/clan_types.h"
#include "strategy/screens/tests/event_fixture.h"

namespace {

using namespace event_test;

// Checks the save-slot file format and the pages that list, load, save and erase slots. The record
// tests start from the one sound record built here, encode it to bytes and ask the decoder to
// accept it or refuse it with a reason. The page tests write slot files to disk, post a page, then
// move the mouse and draw frames until an answer arrives in gAnswers. The slot table is a snapshot
// of those files, so a test writes them before it reads the table or posts a page. Each refusal
// case spoils one rule of this record, so every value here must stay one the decoder accepts.
rm_SlotRecord ValidRecord() {
    rm_SlotRecord r{};
    std::snprintf(r.description, RM_SLOT_TEXT_SIZE, "Slot D, Clan Foo. 5th July. 1281");
    r.secondCampaign = 0;
    r.clockSpeed = 45.5f;
    r.pagesShowing = 1;
    r.dayRun = 0;
    r.pageHold = 0;
    r.clanChosen = 1;
    r.currentScreen = 3;
    r.pendingScreen = 0;
    r.mapPanelWidth = 407;
    r.mapPanelHeight = 406;
    r.mapWidth = r.mapWidth2 = 712;
    r.mapHeight = r.mapHeight2 = 843;
    r.mapScale = 1.0f;
    r.clanTurnPosition = 5;
    r.clanTurnCounter = 47;  // the minor cursor: a clan number
    r.locationCount = 61;
    r.dayOfYear = 200.25f;
    r.activeRoutes = 12;
    r.secondRoutes = 3;
    r.marketValues[0] = 1.5f;
    r.marketValues[1] = 2.5f;
    r.marketValues[2] = 3.5f;
    r.gameSecondsLow = 0xAB;
    r.second = 11;
    r.minute = 22;
    r.hour = 13;
    r.dayOfMonth = 4;
    r.weekday = 5;
    r.month = 6;
    r.year = 1281;
    r.horizon = 120;
    r.graphDays = 30;
    r.currentClan = 16;
    return r;
}

// Gives a float's bit pattern, so the offset table can hold floats and integers in one column and
// compare them exactly. The copy through memcpy avoids reading a float through an integer pointer.
uint32_t Bits(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
}

// Builds the value from its highest byte down, which is how a little-endian field is read whatever
// the host's own byte order. For the panel width at offset 91 the bytes are 0x97 0x01: the loop
// takes 0x01 first, shifts it to 0x100, then adds 0x97, giving 407.
uint64_t Field(const uint8_t* bytes, int offset, int size) {
    uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes[offset + i];
    return v;
}

TEST(SlotRecord, FieldsLieAtTheirOffsetsLittleEndianAndReadBack) {
    const rm_SlotRecord r = ValidRecord();
    uint8_t bytes[RM_SLOT_FILE_SIZE];
    rm_EncodeSlotRecord(r, bytes);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "Slot D, Clan Foo. 5th July. 1281");
    // Offsets are written out as numbers, not taken from the struct, because the file is packed: a
    // four-byte float sits at offset 81, right after a one-byte flag. Moving a field in the
    // encoder must fail here, since slot files already saved would no longer read back.
    const struct {
        int offset, size;
        uint64_t value;
    } fields[] = {
        {80, 1, 0},      {81, 4, Bits(45.5f)}, {85, 1, 1},      {86, 1, 0},        {88, 1, 1},
        {89, 1, 3},      {90, 1, 0},           {91, 2, 407},    {93, 2, 406},      {95, 2, 712},
        {97, 2, 843},    {99, 2, 712},         {101, 2, 843},   {103, 4, Bits(1.0f)}, {107, 4, 5},
        {111, 4, 47},    {115, 2, 61},         {117, 4, Bits(200.25f)}, {121, 4, 12}, {125, 4, 3},
        {129, 2, 0},     {131, 4, Bits(1.5f)}, {135, 4, Bits(2.5f)}, {139, 4, Bits(3.5f)}, {143, 1, 0},
        {144, 1, 0xAB},  {145, 1, 11},         {146, 1, 22},    {147, 1, 13},      {148, 1, 4},
        {149, 1, 5},     {150, 1, 6},          {151, 2, 1281},  {153, 2, 120},     {155, 2, 30},
        {157, 1, 16},
    };
    for (const auto& f : fields) EXPECT_EQ(Field(bytes, f.offset, f.size), f.value) << "offset " << f.offset;

    rm_SlotRecord back{};
    // Starts as a non-null text so that the null check after the decode shows the decoder clears
    // the reason on success, not merely that it left it alone.
    const char* why = "unset";
    ASSERT_TRUE(rm_DecodeSlotRecord(bytes, sizeof bytes, &back, &why));
    EXPECT_EQ(why, nullptr);
    uint8_t again[RM_SLOT_FILE_SIZE];
    // Encoding the decoded record again and comparing all the bytes catches a non-zero field that
    // the decoder drops or puts elsewhere, without comparing the struct's members one by one.
    rm_EncodeSlotRecord(back, again);
    EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
}

TEST(SlotRecord, EachFieldOutOfRangeIsRefusedWithItsReason) {
    // Many values lie just past a limit: screen 14, month 12, hour 24, horizon 4 and 366. The
    // not-a-number cases are separate because every ordered comparison with NaN is false, so a
    // check written only as "greater than 90" would let one through.
    const struct {
        const char* what;
        std::function<void(rm_SlotRecord&)> change;
        const char* reason;
    } cases[] = {
        {"campaign flag", [](rm_SlotRecord& r) { r.secondCampaign = 2; }, "campaign flag"},
        {"clock above 90", [](rm_SlotRecord& r) { r.clockSpeed = 90.5f; }, "clock speed"},
        {"clock not a number", [](rm_SlotRecord& r) { r.clockSpeed = std::nanf(""); }, "clock speed"},
        {"day run flag", [](rm_SlotRecord& r) { r.dayRun = 2; }, "flag"},
        {"random resources", [](rm_SlotRecord& r) { r.randomResources = 7; }, "flag"},
        {"screen 14", [](rm_SlotRecord& r) { r.currentScreen = 14; }, "screen"},
        {"half a panel size", [](rm_SlotRecord& r) { r.mapPanelHeight = 0; }, "panel"},
        {"the other campaign's map", [](rm_SlotRecord& r) { r.mapWidth = 839; }, "map size"},
        {"a second copy apart", [](rm_SlotRecord& r) { r.mapHeight2 = 842; }, "map size"},
        {"map scale", [](rm_SlotRecord& r) { r.mapScale = INFINITY; }, "map scale"},
        {"clan turn", [](rm_SlotRecord& r) { r.clanTurnPosition = -1; }, "clan turn"},
        {"clan turn past the table", [](rm_SlotRecord& r) { r.clanTurnPosition = 18; }, "clan turn"},
        {"minor cursor past the clans", [](rm_SlotRecord& r) { r.clanTurnCounter = 69; }, "clan turn"},
        {"no locations", [](rm_SlotRecord& r) { r.locationCount = 0; }, "locations"},
        {"day of year", [](rm_SlotRecord& r) { r.dayOfYear = 366.0f; }, "day of the year"},
        {"routes past the table", [](rm_SlotRecord& r) { r.activeRoutes = 257; }, "route count"},
        {"negative routes", [](rm_SlotRecord& r) { r.secondRoutes = -1; }, "route count"},
        {"market value", [](rm_SlotRecord& r) { r.marketValues[2] = std::nanf(""); }, "market"},
        {"month 12", [](rm_SlotRecord& r) { r.month = 12; }, "date"},
        {"hour 24", [](rm_SlotRecord& r) { r.hour = 24; }, "date"},
        {"day 31", [](rm_SlotRecord& r) { r.dayOfMonth = 31; }, "date"},
        {"horizon 4", [](rm_SlotRecord& r) { r.horizon = 4; }, "horizon"},
        {"horizon 366", [](rm_SlotRecord& r) { r.horizon = 366; }, "horizon"},
        {"campaign two's clan in campaign one", [](rm_SlotRecord& r) { r.currentClan = 62; }, "clan"},
        {"clan 0", [](rm_SlotRecord& r) { r.currentClan = 0; }, "clan"},
        {"no end to the description", [](rm_SlotRecord& r) { std::memset(r.description, 'x', 80); }, "description"},
    };
    for (const auto& c : cases) {
        // A fresh sound record for each case, so a refusal can come only from the one change and
        // not from an earlier case's.
        rm_SlotRecord r = ValidRecord();
        c.change(r);
        uint8_t bytes[RM_SLOT_FILE_SIZE];
        rm_EncodeSlotRecord(r, bytes);
        // Cleared for each case, so a reason left by the case before cannot satisfy the checks
        // below.
        const char* why = nullptr;
        // The output pointer may be null: the record is then only checked. The reason is matched
        // as a part of the text, so its wording can grow around the key words.
        EXPECT_FALSE(rm_DecodeSlotRecord(bytes, sizeof bytes, nullptr, &why)) << c.what;
        ASSERT_NE(why, nullptr) << c.what;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    // Campaign two's own sizes and clans are sound.
    rm_SlotRecord two = ValidRecord();
    // The flag decides which map size and clans are valid. Width 839 was refused above with the
    // flag at 0 and passes here with 1, together with height 1003; clan 68 likewise belongs to
    // this campaign.
    two.secondCampaign = 1;
    two.mapWidth = two.mapWidth2 = 839;
    two.mapHeight = two.mapHeight2 = 1003;
    two.currentClan = 68;
    // One byte larger than a slot file, so the call with the over-long size below still stays
    // inside the array.
    uint8_t bytes[RM_SLOT_FILE_SIZE + 1] = {};
    rm_EncodeSlotRecord(two, bytes);
    EXPECT_TRUE(rm_DecodeSlotRecord(bytes, RM_SLOT_FILE_SIZE, nullptr, nullptr));
    // One byte short or over.
    const char* why = nullptr;
    // The length must match exactly. These reasons are worded to follow "Slot G is damaged: ", as
    // the slot table shows them.
    EXPECT_FALSE(rm_DecodeSlotRecord(bytes, RM_SLOT_FILE_SIZE - 1, nullptr, &why));
    EXPECT_STREQ(why, "its slot file is cut short");
    EXPECT_FALSE(rm_DecodeSlotRecord(bytes, RM_SLOT_FILE_SIZE + 1, nullptr, &why));
    EXPECT_STREQ(why, "its slot file is too long");
}

// Adds slot files and mouse steps over rows and buttons to the event page fixture. Rows are
// counted from the top of the visible list, so a row number equals a slot number only while the
// list is not scrolled.
class SavePageTest : public EventPageTest {
protected:
    void SetUp() override {
        EventPageTest::SetUp();
        std::map<int, std::string> texts;
        // Each id gets a text that names it, and ids 9 to 20 become the month names. Month 6
        // therefore reads id 15, "Month6", which the save test expects in its description.
        for (int id = 1000; id < 1700; ++id) texts[id] = "t" + std::to_string(id);
        for (int m = 0; m < 12; ++m) texts[9 + m] = "Month" + std::to_string(m);
        LoadTexts(texts);
        calendar_Init();
    }
    // Writes the bytes as given, with no seal and a placeholder for the image. Such a slot counts
    // as filled but does not pass the load's check, which is enough where a test only needs a slot
    // that is not empty.
    void WriteSlot(int slot, const std::string& dta, bool withImage = true) {
        const std::string stem = "savedata\\games\\slot" + std::to_string(slot);
        mDir.WriteFile((stem + ".dta").c_str(), dta);
        if (withImage) mDir.WriteFile((stem + ".hp").c_str(), "image");
    }
    // A pair the load's check passes: the test heap's own image and a
    // sound slot file with the description, sealed together.
    void WriteSoundSlot(int slot, const std::string& description) {
        rle_Encoder image;
        ASSERT_EQ(mKernel.WriteImage(image, "image", 1), 1);
        const uint32_t imageBytes = image.Finish();
        ASSERT_GT(imageBytes, 0u);
        rm_SlotRecord r = ValidRecord();
        // The whole field is cleared first, or the end of the default description would show
        // behind a shorter one. Copying at most one byte less than the field leaves a final zero,
        // without which the decoder refuses the record.
        std::memset(r.description, 0, sizeof r.description);
        std::memcpy(r.description, description.data(), std::min(description.size(), size_t(RM_SLOT_TEXT_SIZE - 1)));
        // The seal must come after the image is finished and before the record is encoded, because
        // it writes into the record and the file would otherwise carry an unsealed one.
        rm_SealSlotRecord(&r, image.Form(), imageBytes);
        uint8_t bytes[RM_SLOT_FILE_SIZE];
        rm_EncodeSlotRecord(r, bytes);
        const std::string stem = "savedata\\games\\slot" + std::to_string(slot);
        // The length is passed explicitly because the record holds zero bytes, at which a plain C
        // string would end.
        mDir.WriteFile((stem + ".dta").c_str(), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
        mDir.WriteFile((stem + ".hp").c_str(), std::string(reinterpret_cast<const char*>(image.Form()), imageBytes));
    }
    // The slot's heap image cut to its first n bytes.
    void CutImage(int slot, size_t n) {
        const std::string path = mDir.HostPath(("savedata\\games\\slot" + std::to_string(slot) + ".hp").c_str());
        std::filesystem::resize_file(path, n);
    }
    bool SlotExists(int slot, const char* extension) const {
        const std::string stem = "savedata\\games\\slot" + std::to_string(slot) + extension;
        return std::filesystem::exists(mDir.HostPath(stem.c_str()));
    }
    // The row's middle on the page.
    void OverRow(int row) { PageMouse(320, 110 + 30 * row + 15); }
    // The middle of the button that answers `answer`, found on the page.
    bool OverButton(int answer) {
        // Walks the mouse along the button line two pixels at a time. Each step needs a frame,
        // since the hover flags are set while the page is handled, not when the mouse moves.
        for (int x = 0; x < 640; x += 2) {
            PageMouse(x, 322);
            Frame();
            if (gPanelMouse.hover[EVENT_BUTTON_REGION + answer]) {
                // The first hit is at the button's left edge, so the mouse goes six pixels further
                // in. No frame runs after this move; the caller draws one if it needs the hover
                // brought up to date.
                PageMouse(x + 6, 322);
                return true;
            }
        }
        return false;
    }
    void ClickButton(int answer) {
        ASSERT_TRUE(OverButton(answer)) << answer;
        // Brings the hover up to the final position before the button goes down.
        Frame();
        Press();
        Release();
    }
    void Choose(int row) {
        OverRow(row);
        Frame();
        Press();
        Release();
    }
};

// A slot the load would refuse for its files is listed as damaged with the
// reason, whatever description its slot file gives.
TEST_F(SavePageTest, TheSlotTableReadsEachDescriptionToItsEndOrFiftyNineCharacters) {
    // The text after the zero byte is in the file too, yet must not appear in the list.
    WriteSoundSlot(3, std::string("Slot D, Clan Foo. 5th July. 1281") + '\0' + "junk after");
    WriteSoundSlot(4, std::string(70, 'x'));
    // The literal is split because a hex escape takes every hex digit that follows, and d, e and f
    // are hex digits. The listed text stops at the 0xFF byte.
    WriteSoundSlot(5, std::string("abc\xFF" "def"));
    WriteSlot(6, "");
    WriteSoundSlot(7, "Slot H, Clan Foo. 5th July. 1281");
    // The slot file stays sound and only its image is spoilt, so the reason must name the image.
    // Slot 8 below does the same with the image missing altogether.
    CutImage(7, 4096);
    WriteSoundSlot(8, "Slot I, Clan Foo. 5th July. 1281");
    std::filesystem::remove(mDir.HostPath("savedata\\games\\slot8.hp"));
    event_ReadSaveSlots();
    const struct {
        int slot;
        const char* text;
        int empty;
    } cases[] = {
        {0, "Empty Slot", 1},
        {3, "Slot D, Clan Foo. 5th July. 1281", 0},
        {4, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 0},
        {5, "abc", 0},
        {6, "Slot G is damaged: its slot file is cut short", 0},  // no text to show
        {7, "Slot H is damaged: its heap image is cut short", 0},
        {8, "Slot I is damaged: its heap image cannot be read", 0},
        {9, "Empty Slot", 1},
    };
    // Damaged slots report 0 for empty, so they still count as filled. The letter in the text
    // follows the slot number: slot 6 is G.
    for (const auto& c : cases) {
        EXPECT_STREQ(event_SaveSlotDescription(c.slot), c.text) << c.slot;
        EXPECT_EQ(event_SaveSlotEmpty(c.slot), c.empty) << c.slot;
    }
    EXPECT_EQ(std::strlen(event_SaveSlotDescription(4)), 59u);
}

// A slot whose slot file gives no text is a row like any other, named as
// damaged with the reason: it can be picked, saved over and erased, and
// the load page passes it on to the load, which refuses it with a notice.
TEST_F(SavePageTest, ADamagedSlotIsListedWithItsReasonAndCanBePickedSavedOverAndErased) {
    // A directory in the slot file's place exists but cannot be read as a file, which gives a
    // different reason from a short one.
    std::filesystem::create_directories(mDir.HostPath("savedata\\games\\slot3.dta"));
    // This slot has no image either, yet the reason expected names the slot file: its fault is
    // reported ahead of the image's.
    WriteSlot(5, std::string(1, '\0') + "no text", false);
    event_ReadSaveSlots();
    EXPECT_STREQ(event_SaveSlotDescription(3), "Slot D is damaged: its slot file cannot be read");
    EXPECT_STREQ(event_SaveSlotDescription(5), "Slot F is damaged: its slot file is cut short");

    event_Post("LOAD GAME", 9, -2, 8, Record, nullptr, 0);
    Frame();
    Choose(3);
    ASSERT_EQ(event_SaveSlotSelected(), 3);
    ClickButton(0);  // Load
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gAnswers[0].first, 3);

    gAnswers.clear();
    event_Post("SAVE GAME", 9, -1, 9, Record, nullptr, 0);
    Frame();
    Choose(3);
    ClickButton(0);  // Save
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gAnswers[0].first, 3);

    gAnswers.clear();
    event_Post("SAVE GAME", 9, -1, 9, Record, nullptr, 0);
    Frame();
    Choose(3);
    ClickButton(1);  // Erase
    // What stood here was a directory, so Erase has to remove that as well as an ordinary file.
    EXPECT_FALSE(SlotExists(3, ".dta"));
    EXPECT_STREQ(event_SaveSlotDescription(3), "Empty Slot");
    EXPECT_EQ(event_SaveSlotEmpty(3), 1);
    EXPECT_TRUE(gAnswers.empty());
}

TEST_F(SavePageTest, TheGameOptionsRowsAnswerZeroTwoThreeOne) {
    // The answers by row from the top; they do not follow the row order, so row 1 answers 2 and
    // its page's result becomes 1002.
    const int expected[] = {0, 2, 3, 1};
    for (int row = 0; row < 4; ++row) {
        event_ResetQueue();
        gAnswers.clear();
        event_type* page = event_Post("GAME OPTIONS", 9, -3, 0, Record, nullptr, 0);
        Frame();
        OverRow(row);
        Frame();
        EXPECT_EQ(gEventPageList.selection, row);
        // Hovering selects the row but must not answer by itself.
        EXPECT_TRUE(gAnswers.empty());
        // A held button answers at once; no press edge is needed.
        Press();
        ASSERT_EQ(gAnswers.size(), 1u) << row;
        EXPECT_EQ(gAnswers[0].first, expected[row]);
        EXPECT_EQ(page->result, expected[row] + 1000);
        EXPECT_EQ(gEventQueue.count, 0);
        Release();
    }
    // Beside the row's text (the hit test keeps within its drawn width) and
    // off the page nothing is hovered.
    event_Post("GAME OPTIONS", 9, -3, 0, Record, nullptr, 0);
    Frame();
    // Two pixels past the right end of row 0's text: rows are centred on 320, so half the drawn
    // width reaches its edge, and y 125 is that row's middle.
    PageMouse(320 + gEventOptionWidths[0] / 2 + 2, 125);
    Frame();
    EXPECT_EQ(gEventPageList.selection, -1);
    MouseAt(5, 5);
    Frame();
    EXPECT_EQ(gEventPageList.selection, -1);

    // On a slot page the rows below the six shown are not there to hover,
    // whatever width an earlier page left for them: the buttons lie there.
    event_ResetQueue();
    event_Post("LOAD GAME", 9, -2, 8, Record, nullptr, 0);
    Frame();
    // Plants a wide leftover width for row 7. That row would cover y 320 to 350, and the buttons
    // answer at 322, so a hit there would steal their clicks.
    gEventOptionWidths[7] = 600;
    OverRow(7);
    Frame();
    EXPECT_EQ(gEventPageList.selection, -1);
    OverRow(5);
    Frame();
    EXPECT_EQ(gEventPageList.selection, 5);
}

TEST_F(SavePageTest, TenSlotsScrollByTheWheelNeverPastTheSixthVisibleRow) {
    event_Post("LOAD GAME", 9, -2, 8, Record, nullptr, 0);
    Frame();
    PageMouse(300, 200);
    gMouse.dz = -1;
    // The wheel value stays set, so each frame scrolls again. Ten slots with six shown leave a
    // largest offset of 4, and eight frames go well past it to show the list stops there.
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(gEventPageList.offset, RM_SAVE_SLOTS - EVENT_LIST_ROWS);
    gMouse.dz = 1;
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(gEventPageList.offset, 0);
    gMouse.dz = 0;
    // The game options' four rows do not scroll.
    event_ResetQueue();
    event_Post("GAME OPTIONS", 9, -3, 0, Record, nullptr, 0);
    Frame();
    gMouse.dz = -1;
    Frame();
    gMouse.dz = 0;
    EXPECT_EQ(gEventPageList.offset, 0);
}

TEST_F(SavePageTest, TheLoadPageLoadsOnlyAFilledSlot) {
    WriteSlot(2, std::string("Slot C") + '\0');
    event_Post("LOAD GAME", 9, -2, 8, Record, nullptr, 0);
    Frame();
    Choose(1);
    EXPECT_EQ(event_SaveSlotSelected(), 1);
    // An empty slot can be selected, but Load gives no answer for it and the page stays in the
    // queue.
    ClickButton(0);  // Load: slot 1 is empty
    EXPECT_TRUE(gAnswers.empty());
    EXPECT_EQ(gEventQueue.count, 1);
    // Slot 2's file is far too short to load, yet the page passes it on: here only an empty slot
    // is held back.
    Choose(2);
    ClickButton(0);
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gAnswers[0].first, 2);
    EXPECT_EQ(gEventQueue.count, 0);

    event_Post("LOAD GAME", 9, -2, 8, Record, nullptr, 0);
    Frame();
    ClickButton(1);  // Cancel
    // Still the one answer from the load above, which was not cleared: Cancel closes the page
    // without adding another.
    EXPECT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gEventQueue.count, 0);
}

TEST_F(SavePageTest, TheSavePageErasesInPlaceAndSavesWithTheDescription) {
    WriteSoundSlot(4, "Slot E, old");
    event_Post("SAVE GAME", 9, -1, 9, Record, nullptr, 0);
    Frame();
    EXPECT_STREQ(event_SaveSlotDescription(4), "Slot E, old");
    Choose(4);
    ASSERT_EQ(event_SaveSlotSelected(), 4);
    ClickButton(1);  // Erase
    EXPECT_FALSE(SlotExists(4, ".dta"));
    EXPECT_FALSE(SlotExists(4, ".hp"));
    EXPECT_STREQ(event_SaveSlotDescription(4), "Empty Slot");
    // Erasing drops the selection too, so the slot has to be chosen again before Save below.
    EXPECT_EQ(event_SaveSlotSelected(), -1);
    EXPECT_EQ(gEventQueue.count, 1);  // the page stays
    EXPECT_TRUE(gAnswers.empty());

    // Day and month count from zero: day 1 is written "2nd" and month 6 is the seventh name.
    gCalendar.dayOfMonth = 1;
    gCalendar.month = 6;
    gCalendar.year = 1282;
    Choose(4);
    ClickButton(0);  // Save
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gAnswers[0].first, 4);
    // The name comes from the current location's clan and is empty when there is none, so the
    // expected text holds with or without one.
    const std::string clan = gStrat.currentLocation && clan_Get(gStrat.currentLocation->clan)
                                 ? clan_Get(gStrat.currentLocation->clan)->name
                                 : "";
    EXPECT_EQ(std::string(static_cast<const char*>(gAnswers[0].second)), "Slot E, Clan " + clan + ". 2nd Month6. 1282");
    EXPECT_EQ(gEventQueue.count, 0);
}

}  // namespace

// A click that comes in the same frame as the move onto Save or Load counts
// where it lands, though the page was last drawn with the mouse elsewhere;
// a press away from the buttons, carried onto one while held, does not.
TEST_F(SavePageTest, AClickArrivingWithTheMoveOntoSaveOrLoadCounts) {
    WriteSlot(2, std::string("Slot C") + '\0');
    for (const int kind : {-2, -1}) {
        SCOPED_TRACE(kind);
        gAnswers.clear();
        event_Post(kind == -2 ? "LOAD GAME" : "SAVE GAME", 9, kind, kind == -2 ? 8 : 9, Record, nullptr, 0);
        Frame();
        // The button is found first because the search moves the mouse and draws many frames,
        // which would spoil the state set up below.
        ASSERT_TRUE(OverButton(0));
        // gMouse holds screen positions while PageMouse takes page ones, so the page's corner is
        // subtracted to reuse the spot later.
        const int buttonX = gMouse.x - kPageX, buttonY = gMouse.y - kPageY;
        Choose(2);
        ASSERT_EQ(event_SaveSlotSelected(), 2);
        PageMouse(5, 5);
        Frame();
        // Confirms the starting point: the last drawn frame has the button not hovered, otherwise
        // the click below would prove nothing.
        ASSERT_FALSE(gPanelMouse.hover[EVENT_BUTTON_REGION]);
        // Onto the button and down in one frame.
        PageMouse(buttonX, buttonY);
        // No separate frame is drawn between the move and this press. A page that trusted the
        // hover of its last frame would miss the click and leave gAnswers empty.
        Press();
        Release();
        ASSERT_EQ(gAnswers.size(), 1u);
        EXPECT_EQ(gAnswers[0].first, 2);
        EXPECT_EQ(gEventQueue.count, 0);
    }
}
