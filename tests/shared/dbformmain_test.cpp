// Opening the database through the data module: where it is, seeding, sorting.

#include "platform/store/storeerror.h"
#include "shared/dbformmain.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

class DbformTest : public ::testing::Test
{
protected:
    void Open(bool readOnly = true)
    {
        TBrevUtil util({"wdclient"});
        util.SetStartDir(dir.Path() + "/");
        form = std::make_unique<Tdbform>(util);
        form->SetConnection(readOnly);
    }
    std::string Count(const std::string& table)
    {
        return QueryValue(dir.File("wddata.mdb"), "select count(*) from " + table);
    }

    TempDir dir;
    std::unique_ptr<Tdbform> form;
};

} // namespace

TEST(DataModuleLocation, ADatabaseInAFolderOfAnyNameOpens)
{
    TempDir dir;
    for (const std::string folder : {"/a;Mode=x", "/it's \"q\"; x", "/two  blanks "}) {
        ASSERT_EQ(mkdir((dir.Path() + folder).c_str(), 0755), 0) << folder;
        const std::string path = MakeDatabase(dir.Path() + folder);
        TBrevUtil util({"wdclient"});
        util.SetStartDir(dir.Path() + folder + "/");
        Tdbform form(util);
        form.SetConnection(Access::ReadOnly);
        EXPECT_EQ(form.ADOConnection.Location(), path);
    }
}

TEST_F(DbformTest, AFreshDatabaseIsSeededOnceWithConfigInEditMode)
{
    MakeDatabase(dir.Path());
    Open();
    EXPECT_EQ(form->ConfigTable.RecordCount(), 1);
    EXPECT_EQ(form->ConfigTable.State(), DataSetState::Edit);
    EXPECT_TRUE(form->ConfigTable.FieldByName("ClearPrintersFirst").AsBoolean());
    EXPECT_TRUE(form->ConfigTable.FieldByName("AllowClientSelection").AsBoolean());
    ASSERT_TRUE(form->printerstable.Locate("UNCNAME", "None"));
    EXPECT_EQ(form->printerstable.FieldByName("Description").AsString(), "No Printer");
    EXPECT_TRUE(form->printerstable.FieldByName("Available").AsBoolean());
    EXPECT_FALSE(form->AvailablePrintersQuery.Active());
    EXPECT_FALSE(form->RuleQuery.Active());

    form->SetConnection(true);
    form.reset();
    Open(false);
    EXPECT_EQ(Count("Config"), "1");
    EXPECT_EQ(Count("printers"), "1");
}

TEST_F(DbformTest, AServerUriWithAPasswordIsRefusedWithoutShowingIt)
{
    WriteFileBytes(dir.File("wddata.conf"), "database = PostgreSQL://wd:secret@db.invalid/wd\n");
    try {
        Open();
        FAIL();
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("holds a password"), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << "nor its password";
    }
}
