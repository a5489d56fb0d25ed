// Input-method readings: the reading control of the select-code dialog
// (which methods it lists, composing with the keys, the state colours,
// registering, scrolling) and the input-method settings dialog, each on a
// fresh suite prefix so the dictionaries start empty.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/codesel/ImeSetupDialog.h"
#include "charsmith/codesel/RadicalControl.h"
#include "charsmith/codesel/SelectCodeDialog.h"
#include "charsmith/resources/ResourceIds.h"
#include "charsmith/resources/Strings.h"
#include "charsmith/tests/TestSupport.h"
#include "fontstore/EudcCodeSpace.h"
#include "platform/core/Fonts.h"
#include "platform/core/InputMethods.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

using namespace charsmith;

namespace {

using State = CRadicalControl::EntryState;

constexpr core::KeyRadical kKeys[] = {{'a', "日"}, {'b', "月"}, {'c', "金"}};

// Methods the control must leave out, and one whose name is too long.
const core::InputMethod kMixed[] = {
    {"nokeys", "無鍵", core::InputMethodKind::Shape, 0, kKeys},
    {"sevenkeys", "七鍵", core::InputMethodKind::Shape, 7, kKeys},
    {"long", "很長的名字", core::InputMethodKind::Shape, 6, kKeys},
    {"one", "一鍵", core::InputMethodKind::Shape, 1, kKeys},
};

const core::InputMethod kFive[] = {
    {"m0", "甲", core::InputMethodKind::Shape, 3, kKeys},
    {"m1", "乙", core::InputMethodKind::Shape, 3, kKeys},
    {"m2", "丙", core::InputMethodKind::Shape, 3, kKeys},
    {"m3", "丁", core::InputMethodKind::Shape, 3, kKeys},
    {"m4", "戊", core::InputMethodKind::Shape, 3, kKeys},
};

const core::InputMethod& Phonetic() { return core::TableInputMethods()[0]; }
const core::InputMethod& Cangjie() { return core::TableInputMethods()[1]; }

char32_t Pua(std::uint16_t code) { return fontstore::Big5ToPua(code); }

using fixture::ShownMessages;
using fixture::SuitePrefix;

// The control as the dialog has it: in the dialog font, 122 x 32 units,
// with a register button.
struct Control {
  explicit Control(std::span<const core::InputMethod> methods = core::TableInputMethods())
      : control(new CRadicalControl(methods, &window)), button(new QPushButton(&window)) {
    window.setFont(codesel::TemplateFont());
    const codesel::DialogUnits du(window.font());
    control->setFixedSize(du.Size(122, 32));
    button->move(0, control->height() + 4);
    control->SetRegisterButton(button);
    window.resize(control->width() + 10, control->height() + 40);
  }
  void Show() {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
  }
  const CRadicalControl::Entry& Entry(int i) const { return control->EntryAt(i); }
  bool NameHasColour(int line, QColor colour) {
    const QImage picture = control->grab().toImage();
    const QRect box = control->NameBox(line);
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if (QColor(picture.pixel(x, y)) == colour) return true;
    return false;
  }

  QWidget window;
  CRadicalControl* control;
  QPushButton* button;
};

std::vector<core::DictionaryWord> Words(const core::InputMethod& method) {
  auto contents = core::ReadDictionaryFile(core::DictionaryPath(method));
  return contents ? contents->words : std::vector<core::DictionaryWord>{};
}

void WriteDictionary(const core::InputMethod& method, const std::string& text) {
  const std::string path = core::DictionaryPath(method);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

class RadicalControlTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { fixture::RecordMessages(); }
  void cleanup() { fixture::StopRecordingMessages(); }

  void listsTheMethodsThatCanHaveAReading() {
    Control all;
    all.Show();
    QCOMPARE(all.control->InputMethodCount(), 2);
    QCOMPARE(all.Entry(0).name, QStringLiteral("注音"));
    QCOMPARE(all.Entry(1).name, QStringLiteral("倉頡"));
    QVERIFY(all.control->isEnabled());
    QVERIFY(!all.button->isEnabled());
    // Both lines fit: two lines of twice the height of 字.
    QCOMPARE(all.control->VisibleLines(), 2);
    QVERIFY(all.control->ScrollBar() == nullptr || all.control->ScrollBar()->isHidden());

    Control mixed(kMixed);
    QCOMPARE(mixed.control->InputMethodCount(), 2);  // 0 and 7 keys are left out
    QCOMPARE(mixed.Entry(0).name, QStringLiteral("很長的"));
    QCOMPARE(mixed.Entry(1).name, QStringLiteral("一鍵"));

    Control none(std::span<const core::InputMethod>{});
    QVERIFY(!none.control->isEnabled());
    none.control->SetCode(0xFA40);  // a disabled control ignores its messages
    QCOMPARE(none.control->InputMethodCount(), 0);
  }

  void composingRegisteringAndShowingAgain() {
    SuitePrefix prefix;
    Control c;
    c.Show();
    c.control->SetCode(0xFA41);
    QCOMPARE(c.Entry(0).reading, std::string());

    // 注音: ㄓ ㄨ ㄥ, unfinished (yellow) until the space bar finishes it (blue).
    QTest::keyClicks(c.control, QStringLiteral("5j/"));
    QCOMPARE(c.Entry(0).reading, std::string("ㄓㄨㄥ"));
    QCOMPARE(c.Entry(0).state, State::Composing);
    QVERIFY(c.button->isEnabled());
    QTest::keyClick(c.control, Qt::Key_Space);
    QCOMPARE(c.Entry(0).state, State::Finished);

    // 倉頡 on the next line: 中 and a key it has not.
    QTest::keyClick(c.control, Qt::Key_Down);
    QCOMPARE(c.control->CurrentEntry(), 1);
    QTest::keyClicks(c.control, QStringLiteral("l"));
    QCOMPARE(c.Entry(1).reading, std::string("中"));
    QTest::keyClick(c.control, Qt::Key_Backspace);
    QCOMPARE(c.Entry(1).reading, std::string());
    QTest::keyClicks(c.control, QStringLiteral("lz"));  // z is no 倉頡 key
    QCOMPARE(c.Entry(1).reading, std::string("中"));
    QCOMPARE(c.Entry(1).state, State::Composing);

    // Only the finished reading is registered; the unfinished one waits.
    c.button->click();
    c.control->Register();
    QCOMPARE(c.Entry(0).state, State::Unchanged);
    QCOMPARE(c.Entry(1).state, State::Composing);
    QVERIFY(c.button->isEnabled());
    QCOMPARE(Words(Phonetic()), (std::vector<core::DictionaryWord>{{"ㄓㄨㄥ", Pua(0xFA41)}}));
    QVERIFY(Words(Cangjie()).empty());

    QTest::keyClick(c.control, Qt::Key_Space);
    c.control->Register();
    QCOMPARE(Words(Cangjie()), (std::vector<core::DictionaryWord>{{"中", Pua(0xFA41)}}));
    QVERIFY(!c.button->isEnabled());
    QVERIFY(ShownMessages().isEmpty());

    // Another control (the dialog opened again) shows them for that code.
    Control again;
    again.control->SetCode(0xFA41);
    QCOMPARE(again.Entry(0).reading, std::string("ㄓㄨㄥ"));
    QCOMPARE(again.Entry(1).reading, std::string("中"));
    again.control->SetCode(0xFA42);
    QCOMPARE(again.Entry(0).reading, std::string());
  }

  void aNewCodeDropsTypedReadings() {
    SuitePrefix prefix;
    Control c;
    c.Show();
    c.control->SetCode(0xFA40);
    QTest::keyClicks(c.control, QStringLiteral("5j/ "));
    QVERIFY(c.button->isEnabled());
    c.control->SetCode(0xFA43);
    QCOMPARE(c.Entry(0).reading, std::string());
    QCOMPARE(c.Entry(0).state, State::Unchanged);
    QVERIFY(!c.button->isEnabled());
    c.control->Register();
    QVERIFY(Words(Phonetic()).empty());
  }

  void presetReadingStartsOverOnTheNextKey() {
    SuitePrefix prefix;
    QVERIFY(core::Succeeded(core::RegisterWord(Phonetic(), "ㄓㄨㄥ", Pua(0xFA40))));
    Control c;
    c.Show();
    c.control->SetCode(0xFA40);
    QCOMPARE(c.Entry(0).reading, std::string("ㄓㄨㄥ"));
    // The space bar finishes the same reading: still as registered.
    QTest::keyClick(c.control, Qt::Key_Space);
    QCOMPARE(c.Entry(0).state, State::Unchanged);
    QVERIFY(!c.button->isEnabled());
    QTest::keyClicks(c.control, QStringLiteral("1"));
    QCOMPARE(c.Entry(0).reading, std::string("ㄅ"));
    QCOMPARE(c.Entry(0).state, State::Composing);
  }

  void shownReadingIsTheLastNotTooLong() {
    SuitePrefix prefix;
    const char32_t pua = Pua(0xFA40);
    std::string character;
    character += "\xEE\x80\x80";  // U+E000
    QCOMPARE(pua, char32_t(0xE000));
    WriteDictionary(Cangjie(), "日\t" + character + "\n月\t" + character + "\n" + "日月金日月金日\t" +
                                   character + "\n" + "金\t" + character + "\n");
    WriteDictionary(Phonetic(), "ㄅ\t" + character + "\nㄆ\t" + character + "\n");
    Control c;
    c.control->SetCode(0xFA40);
    QCOMPARE(c.Entry(1).reading, std::string("月"));  // 14 bytes end the search
    QCOMPARE(c.Entry(0).reading, std::string("ㄆ"));  // the last of several
    QCOMPARE(CRadicalControl::LookupReading(Cangjie(), 0xFA40), std::string("月"));
  }

  void failedRegistrationIsReportedByName() {
    SuitePrefix prefix;
    const std::string folder = prefix.Path("a-folder").toStdString();
    std::filesystem::create_directories(folder);
    QVERIFY(core::SetDictionaryPath(Phonetic(), folder));
    Control c;
    c.Show();
    c.control->SetCode(0xFA40);
    QTest::keyClicks(c.control, QStringLiteral("1 "));
    QTest::keyClick(c.control, Qt::Key_Down);
    QTest::keyClicks(c.control, QStringLiteral("a "));
    c.control->Register();
    QCOMPARE(ShownMessages(), QStringList{QStringLiteral("注音輸入法登錄失敗。")});
    QCOMPARE(c.Entry(0).state, State::Failed);
    QCOMPARE(c.Entry(1).state, State::Unchanged);  // the others are still registered
    QCOMPARE(Words(Cangjie()).size(), 1u);
    QVERIFY(c.button->isEnabled());
  }

  // The fixture font draws A as a filled box: the name shows its colour.
  void namesShowTheStateColours() {
    SuitePrefix prefix;
    static const core::InputMethod kBoxNamed[] = {{"box", "AA", core::InputMethodKind::Shape, 3, kKeys}};
    Control c(kBoxNamed);
    c.Show();
    c.control->SetCode(0xFA40);
    QVERIFY(c.NameHasColour(0, c.control->palette().color(QPalette::WindowText)));
    QTest::keyClicks(c.control, QStringLiteral("a"));
    QVERIFY(c.NameHasColour(0, QColor(255, 255, 0)));
    QTest::keyClick(c.control, Qt::Key_Space);
    QVERIFY(c.NameHasColour(0, QColor(0, 0, 255)));
    const std::string folder = prefix.Path("a-folder").toStdString();
    std::filesystem::create_directories(folder);
    QVERIFY(core::SetDictionaryPath(kBoxNamed[0], folder));
    c.control->Register();
    QCOMPARE(ShownMessages(), QStringList{QStringLiteral("AA輸入法登錄失敗。")});
    QVERIFY(c.NameHasColour(0, QColor(255, 0, 0)));
    QVERIFY(!c.NameHasColour(0, QColor(0, 0, 255)));
  }

  void moreMethodsThanLinesScroll() {
    SuitePrefix prefix;
    Control c(kFive);
    c.Show();
    CRadicalControl* control = c.control;
    QCOMPARE(control->VisibleLines(), 2);
    QScrollBar* bar = control->ScrollBar();
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->maximum(), 3);
    QCOMPARE(bar->pageStep(), 2);

    const struct {
      Qt::Key key;
      int current, first;
    } steps[] = {
        {Qt::Key_Down, 1, 0},     {Qt::Key_Down, 2, 1}, {Qt::Key_PageDown, 3, 2}, {Qt::Key_PageDown, 4, 3},
        {Qt::Key_PageDown, 4, 3}, {Qt::Key_Up, 3, 3},   {Qt::Key_Up, 2, 2},       {Qt::Key_PageUp, 1, 1},
        {Qt::Key_Up, 0, 0},       {Qt::Key_Up, 0, 0},
    };
    for (const auto& s : steps) {
      QTest::keyClick(control, s.key);
      QCOMPARE(control->CurrentEntry(), s.current);
      QCOMPARE(control->FirstVisible(), s.first);
      QCOMPARE(bar->value(), s.first);
    }
    // Choosing one below the last visible line makes it the last visible one.
    control->ChooseEntry(4);
    QCOMPARE(control->FirstVisible(), 3);
    // A click on a line's reading box chooses that line.
    QTest::mouseClick(control, Qt::LeftButton, {}, control->ReadingBox(0).center());
    QCOMPARE(control->CurrentEntry(), 3);
    // The bar's own buttons move the choice, the thumb the first line.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(control->CurrentEntry(), 0);
    QCOMPARE(bar->value(), 0);
    bar->setSliderPosition(2);
    emit bar->sliderReleased();
    QCOMPARE(control->CurrentEntry(), 2);
    QCOMPARE(control->FirstVisible(), 2);
  }

  void selectCodeDialogKeepsTheReadings() {
    SuitePrefix prefix;
    const QString face = QString::fromUtf8(core::kStandardChineseFace);
    {
      CSelectCodeDialog dialog(face);
      auto* radical = ui::FindControl<CRadicalControl>(&dialog, kIdcRadical);
      auto* registerButton = ui::FindControl<QPushButton>(&dialog, kIdcRegisterReading);
      dialog.SelectCode(0x8E40);
      QTest::keyClicks(radical, QStringLiteral("5j/ "));
      QVERIFY(registerButton->isEnabled());
      registerButton->click();
      QVERIFY(!registerButton->isEnabled());
      // Another code shows its own (none), and the first one its reading.
      dialog.SelectCode(0x8E41);
      QCOMPARE(radical->EntryAt(0).reading, std::string());
    }
    CSelectCodeDialog dialog(face);
    auto* radical = ui::FindControl<CRadicalControl>(&dialog, kIdcRadical);
    dialog.SelectCode(0x8E40);
    QCOMPARE(radical->EntryAt(0).reading, std::string("ㄓㄨㄥ"));
    QCOMPARE(Words(Phonetic()), (std::vector<core::DictionaryWord>{{"ㄓㄨㄥ", Pua(0x8E40)}}));
  }
};

// ---------------------------------------------------------------------------

class ImeSetupDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { fixture::RecordMessages(); }
  void cleanup() { fixture::StopRecordingMessages(); }

  void listsEveryMethodWithItsDictionary() {
    SuitePrefix prefix;
    CImeSetupDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("輸入法設定"));
    QCOMPARE(dialog.EntryCount(), 2);
    QCOMPARE(dialog.NameOf(0), QStringLiteral("注音"));
    QCOMPARE(dialog.PathTextOf(0), QString::fromStdString(core::DefaultDictionaryPath(Phonetic())));
    QCOMPARE(dialog.PathTextOf(1), QString::fromStdString(core::DefaultDictionaryPath(Cangjie())));
    auto* list = ui::FindControl<QListWidget>(&dialog, kIdcImeList);
    QVERIFY(list);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(ui::FindControl<QPushButton>(&dialog, kIdcImeChooseDictionary)->text(),
             QStringLiteral("設定(&C)..."));
    QVERIFY(dialog.findChild<QLabel*>());
  }

  void setChoosesAnotherFileForTheSelectedMethod() {
    SuitePrefix prefix;
    const QString chosen = prefix.Path("mine.txt");
    QStringList offered;
    QString answer = chosen;
    CImeSetupDialog dialog;
    dialog.SetDictionaryChooser([&](QWidget*, const QString& current) {
      offered << current;
      return answer;
    });
    ui::FindControl<QListWidget>(&dialog, kIdcImeList)->setCurrentRow(1);
    ui::FindControl<QPushButton>(&dialog, kIdcImeChooseDictionary)->click();
    QCOMPARE(offered, QStringList{QString::fromStdString(core::DefaultDictionaryPath(Cangjie()))});
    QCOMPARE(dialog.PathTextOf(1), chosen);
    QCOMPARE(QString::fromStdString(core::DictionaryPath(Cangjie())), chosen);
    QCOMPARE(QString::fromStdString(core::DictionaryPath(Phonetic())),
             QString::fromStdString(core::DefaultDictionaryPath(Phonetic())));

    // Nothing chosen, or a path that cannot be kept: the entry stays. A
    // file that is plainly not a dictionary is refused with a message and
    // left as it was, since registering would append to it.
    const std::string letter = prefix.Path("letter.txt").toStdString();
    const std::string letterText = "Dear reader,\nthis is not a dictionary.\n";
    std::ofstream(letter, std::ios::binary) << letterText;
    struct Refusal {
      QString path;
      int messages;
    };
    for (const Refusal& refused : {Refusal{QString(), 0}, Refusal{QStringLiteral("relative.txt"), 1},
                                   Refusal{QString::fromStdString(letter), 1}}) {
      ShownMessages().clear();
      answer = refused.path;
      dialog.ChooseDictionary();
      QCOMPARE(ShownMessages().size(), refused.messages);
      QCOMPARE(dialog.PathTextOf(1), chosen);
      QCOMPARE(QString::fromStdString(core::DictionaryPath(Cangjie())), chosen);
    }
    QVERIFY(ShownMessages().front().contains(QStringLiteral("不是輸入法的外字字典")));
    std::ifstream in(letter, std::ios::binary);
    QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), letterText);

    // Readings go to the chosen file from now on.
    QVERIFY(core::Succeeded(core::RegisterWord(Cangjie(), "日", Pua(0xFA40))));
    QVERIFY(QFile::exists(chosen));
    QCOMPARE(CRadicalControl::LookupReading(Cangjie(), 0xFA40), std::string("日"));
  }
};

int main(int argc, char** argv) {
  const fixture::FontFolder fonts("charsmith-readings");
  fonts.Add("ming.ttf", fixture::BigFiveFace("AR PL Mingti2L Big5"));
  fonts.Use();
  QApplication app(argc, argv);
  charsmith::RegisterCharsmithStrings();
  return fixture::RunTestObjects<RadicalControlTest, ImeSetupDialogTest>(argc, argv);
}

#include "ReadingsTest.moc"
