// The edit-permission password: the dialog's two modes, the stored salted
// hash, a password kept in clear by an earlier installation, and the question
// before the first change of a run.
#include "Password.h"
#include "PasswordDlg.h"
#include "ReboundFixture.h"

namespace {

using plat::Answer;

TEST(PasswordHash, SaltedDigestInOneTextToldApartFromClearValues) {
  const std::string a = HashPassword("密码 1");
  const std::string b = HashPassword("密码 1");
  EXPECT_NE(a, b);  // a fresh salt each time
  EXPECT_TRUE(IsHashedPassword(a));
  EXPECT_EQ(a.find("密码"), std::string::npos);
  EXPECT_TRUE(PasswordMatches("密码 1", a));
  EXPECT_TRUE(PasswordMatches("密码 1", b));
  EXPECT_FALSE(PasswordMatches("密码 2", a));
  EXPECT_FALSE(PasswordMatches("", a));
  // An empty password is stored as empty text and not as a hash. That is how "no password" is
  // kept, and it matches nothing but an empty entry.
  EXPECT_EQ(HashPassword(""), "");
  EXPECT_TRUE(PasswordMatches("", ""));
  EXPECT_FALSE(PasswordMatches("x", ""));

  // Values that only look like the hashed form are clear values: they match byte for byte.
  for (const std::string& odd : {std::string("pbkdf2-sha256$abc"), a.substr(0, a.size() - 2),
                                 std::string("pbkdf2-sha256$99999999999$00$") + std::string(64, '0'),
                                 std::string("pbkdf2-sha256$0$00$") + std::string(64, '0')}) {
    // Each text misses the hashed form in its own way: fields missing, the last two characters cut
    // off, a count too large for 32 bits, and a count of zero. Such a text must be treated as a
    // password in clear, or its owner could no longer enter it.
    EXPECT_FALSE(IsHashedPassword(odd)) << odd;
    EXPECT_TRUE(PasswordMatches(odd, odd)) << odd;
  }
}

class PasswordTest : public ReboundTest {};

TEST_F(PasswordTest, DialogCasesAndWhatTheProfileKeeps) {
  // One row is one run of the program: stored goes into the profile, mode 1 switches the dialog to
  // changing the password, and old, fresh and again are typed into items 1072, 1073 and 1118.
  struct Case {
    const char* name;
    std::string stored;
    int mode;
    std::string old, fresh, again;
    std::string message;  // "" when OK closes the dialog
    std::string storedAfter;  // "=" unchanged, "" empty, otherwise the password the stored hash must match
  };
  // Hashed once and shared by the rows. A second call would give a different text for the same
  // password.
  const std::string abc = HashPassword("abc");
  const Case cases[] = {
      {"enter, none stored", "", 0, "", "", "", "", "="},
      {"enter, right", abc, 0, "abc", "", "", "", "="},
      {"enter, wrong case", abc, 0, "ABC", "", "", "密码不正确，请核对后输入！", "="},
      {"change, wrong old", abc, 1, "abd", "n", "n", "旧密码不正确，请核对后输入！", "="},
      {"change, confirmation differs in case", abc, 1, "abc", "Pw", "pw", "两次输入的新密码不一致！", "="},
      {"change, new password", abc, 1, "abc", "新密码", "新密码", "", "新密码"},
      {"change, removed", abc, 1, "abc", "", "", "", ""},
      {"change, none stored", "", 1, "", "abc", "abc", "", "abc"},
      {"clear value matches once", "legacy", 0, "legacy", "", "", "", "legacy"},
      {"clear value, wrong", "legacy", 0, "Legacy", "", "", "密码不正确，请核对后输入！", "="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to be set before Start, since the new document's edit permission already depends on it:
    // allowed with nothing stored, otherwise refused.
    SetProfileValue("PassWord", c.stored);
    CReboundDoc& doc = Start();
    EXPECT_EQ(doc.m_bEditAllowed, c.stored.empty() ? 1 : 0);
    script_.Clear();
    bool endedWithOk = false;
    script_.QueueDialog(dlg::Password, [&](plat::Dialog& d) {
      EXPECT_FALSE(d.IsItemEnabled(1073));
      if (c.mode == 1) d.Click(1117);
      EXPECT_EQ(d.IsItemEnabled(1073), c.mode == 1);
      EXPECT_EQ(d.IsItemEnabled(1118), c.mode == 1);
      d.TypeText(1072, c.old);
      d.TypeText(1073, c.fresh);
      d.TypeText(1118, c.again);
      d.Click(plat::kIdOk);
      // Read before the Cancel below, which would end the dialog as well. A refused entry leaves
      // it open, and it has to be closed for Run to return.
      endedWithOk = d.IsEnded();
      if (!endedWithOk) d.Click(plat::kIdCancel);
    });
    Run(cmd::Permission);
    EXPECT_EQ(endedWithOk, c.message.empty());
    EXPECT_EQ(script_.MessageTexts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    // Editing is allowed after an accepted entry, or when nothing was stored to begin with. With
    // "abc" stored and "ABC" typed, neither holds and it stays 0.
    EXPECT_EQ(doc.m_bEditAllowed, (c.message.empty() || c.stored.empty()) ? 1 : 0);
    const std::string after = ProfileValue("PassWord");
    if (c.storedAfter == "=") {
      EXPECT_EQ(after, c.stored);
    } else if (c.storedAfter.empty()) {
      EXPECT_EQ(after, "");
    } else {
      // This covers new passwords and also the "legacy" row, where merely entering the right
      // password replaces the clear value with its hash.
      EXPECT_TRUE(IsHashedPassword(after));
      EXPECT_TRUE(PasswordMatches(c.storedAfter, after));
      EXPECT_NE(after, c.storedAfter);  // a hash, never the clear text
    }
    // Ends this run so that the next row's Start reads its own stored value.
    Stop();
  }
}

TEST_F(PasswordTest, StoredPasswordAsksBeforeTheFirstChangeOfARun) {
  SetProfileValue("PassWord", HashPassword("abc"));
  CReboundDoc& doc = Start();
  // A new document begins with one component; the counts below build on that.
  ASSERT_EQ(doc.m_File.m_Header.m_CompCount, 1);

  script_.QueueAnswer(Answer::No);
  Run(cmd::AddComp);
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 1);
  EXPECT_FALSE(doc.IsModified());

  // Yes, then Cancel in the dialog: still nothing; then the right password.
  script_.QueueAnswer(Answer::Yes);
  // Yes alone does not grant the permission. Cancelling the password dialog drops the command, so
  // the count stays at 1.
  script_.QueueDialog(dlg::Password, [](plat::Dialog& d) { d.Click(plat::kIdCancel); });
  Run(cmd::AddComp);
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 1);

  script_.QueueAnswer(Answer::Yes);
  script_.QueueDialog(dlg::Password, [](plat::Dialog& d) {
    d.TypeText(1072, "abc");
    d.Click(plat::kIdOk);
  });
  // The command that raised the question carries on once the password is right, so this single
  // call takes the count from 1 to 2.
  Run(cmd::AddComp);
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 2);
  Run(cmd::AddComp);  // no further question
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 3);
  // Three questions for four attempts: No, Yes with Cancel, and Yes with the right password. The
  // fourth attempt runs unasked because the permission lasts for the rest of the run.
  EXPECT_EQ(script_.MessageTexts(),
            (std::vector<std::string>{"是否要修改数据？", "是否要修改数据？", "是否要修改数据？"}));
  EXPECT_TRUE(script_.AllAnswersUsed());
}

}  // namespace
