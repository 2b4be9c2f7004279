// CSV export: the exact bytes of the file, the dialogue (name, overwrite question, success) and
// what the user meets when the file cannot be written.
#include "harness/TestEnv.h"
#include "platform/FlexGrid.h"
#include "platform/WholeFile.h"
#include "shared/basGeneral.h"
#include "shared/basGeneralCsv.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/fuse.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/uio.h>
#include <thread>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace platform;
using namespace verbanto;

namespace {

// The grid stays null until CreateControls runs. The fixture reads it only after form.Load().
class GridForm : public Form {
public:
    GridForm() : Form("frmCsv") {}
    FlexGrid* grid = nullptr;
    void CreateControls() override { grid = Add<FlexGrid>("MSFlexGrid1"); }
};

// Returns "<missing>" when the file cannot be opened, so a missing file fails a comparison with
// its own text rather than as empty bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE in a void helper returns only from this helper; the calling test goes on after the
// failure is recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Enters a user and mount namespace of its own, where this process may mount: in a child
// process, so that no privilege is needed and nothing outlives it.
bool ownNamespaces(uid_t uid, gid_t gid)
{
    // Writes the whole text to a /proc file and is false if the open fails or the write comes up
    // short.
    const auto put = [](const char* file, const std::string& text) {
        const int fd = open(file, O_WRONLY);
        const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0)
            close(fd);
        return ok;
    };
    // Each step runs only if the one before it succeeded. setgroups must be denied before an
    // unprivileged process may write gid_map. Each map ties root inside the namespace to the
    // caller's one id. The final mount makes every mount private, so mounts made later stay out of
    // the parent's namespace. Callers exit with 77 when this is false.
    return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && put("/proc/self/setgroups", "deny") &&
           put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A folder of a network share, held in memory and served by this process. Full, it reports it
// as such a share does: every write is taken and every close of a written file fails (ENOSPC).
// Without room, a write takes only what goes over bytes already there. It reserves no room, and
// a file given a name before its bytes reached the disk (fsync) would lose them in a crash.
class FullShare {
public:
    // Mounted on the folder; false where it cannot be.
    bool Mount(const QString& folder)
    {
        // The device descriptor goes into the mount options, so the kernel sends this mount's
        // requests to it.
        dev_ = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        const std::string options = "fd=" + std::to_string(dev_) + ",rootmode=40000,user_id=0,group_id=0";
        if (dev_ < 0 || mount("share", QFile::encodeName(folder).constData(), "fuse", MS_NOSUID | MS_NODEV,
                              options.c_str()) != 0)
            return false;
        // The serving thread reads requests on dev_ and answers them while the export in this
        // process does its file calls.
        std::thread([this] { serve(); }).detach();   // ends with the process
        return true;
    }
    // Adds a named file whose data equals its synced copy, so Files() never reports it as lost.
    void Put(const std::string& name, const std::string& data)
    {
        std::lock_guard lock(mutex_);
        nodes_[next_] = {S_IFREG | 0644, 1, data, data, false};
        names_[name] = next_++;
    }
    // full makes every close (FUSE_FLUSH) fail, unnamedFiles false refuses FUSE_TMPFILE, and room
    // false limits each write to bytes the file already has. All three are read under the same
    // lock as the requests.
    void Set(bool full, bool unnamedFiles, bool room = true)
    {
        std::lock_guard lock(mutex_);
        full_ = full;
        unnamedFiles_ = unnamedFiles;
        room_ = room;
    }
    // The files by name, each with its content.
    QStringList Files()
    {
        std::lock_guard lock(mutex_);
        QStringList out;
        for (const auto& [name, id] : names_)
            out << QString::fromStdString(name + ": ") +
                       QString::fromStdString(nodes_[id].namedEarly ? "<lost in a crash>" : nodes_[id].data);
        return out;
    }

private:
    // data is the current content, synced the content at the last FUSE_FSYNC, and nlink the count
    // of names. namedEarly is set once a link or rename names the node while data and synced
    // differ.
    struct Node {
        uint32_t mode;
        uint32_t nlink;
        std::string data;
        std::string synced;
        bool namedEarly = false;
    };
    // The header's error field holds the errno negated, and its length counts header plus body.
    // With size zero only the header is written. The result of writev is discarded.
    void reply(uint64_t unique, int error, const void* body = nullptr, size_t size = 0)
    {
        fuse_out_header out{static_cast<uint32_t>(sizeof out + size), -error, unique};
        iovec iov[2] = {{&out, sizeof out}, {const_cast<void*>(body), size}};
        (void)!writev(dev_, iov, size ? 2 : 1);
    }
    // The size is the length of data; no times are filled in.
    fuse_attr attr(uint64_t id)
    {
        fuse_attr a{};
        a.ino = id;
        a.mode = nodes_[id].mode;
        a.nlink = nodes_[id].nlink;
        a.size = nodes_[id].data.size();
        a.blksize = 4096;
        return a;
    }
    fuse_entry_out entry(uint64_t id)
    {
        fuse_entry_out e{};
        e.nodeid = id;
        e.attr = attr(id);
        return e;
    }
    // Each read returns one request: a fuse_in_header, then its argument. A read failing with
    // EINTR or ENOENT is retried, and any other failure ends the loop and the thread. The mutex is
    // held for the whole answer, so Put, Set and Files see each request either not begun or
    // finished.
    void serve()
    {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            if (read(dev_, buffer.data(), buffer.size()) < 0) {
                if (errno == EINTR || errno == ENOENT)
                    continue;
                return;
            }
            const auto& in = *reinterpret_cast<const fuse_in_header*>(buffer.data());
            const char* arg = buffer.data() + sizeof in;
            std::lock_guard lock(mutex_);
            // std::map's operator[] inserts an empty Node for an id not yet known.
            Node& node = nodes_[in.nodeid];
            switch (in.opcode) {
            // The answer names the version this code was built with; max_write of 64 KiB makes the
            // kernel send larger writes in pieces.
            case FUSE_INIT: {
                fuse_init_out out{};
                out.major = FUSE_KERNEL_VERSION;
                out.minor = FUSE_KERNEL_MINOR_VERSION;
                out.max_readahead = reinterpret_cast<const fuse_init_in*>(arg)->max_readahead;
                out.max_write = 1 << 16;
                out.time_gran = 1;
                reply(in.unique, 0, &out, sizeof out);
                break;
            }
            // The argument is the name itself. The parent node is not looked at, since every name
            // lives in the root.
            case FUSE_LOOKUP:
                if (!names_.count(arg))
                    reply(in.unique, ENOENT);
                else {
                    const fuse_entry_out out = entry(names_[arg]);
                    reply(in.unique, 0, &out, sizeof out);
                }
                break;
            case FUSE_SETATTR:
            case FUSE_GETATTR: {
                // GETATTR's argument is read through the setattr layout too, but only SETATTR uses
                // it. A new mode keeps the file-type bits, and a new size cuts or extends data.
                const auto& set = *reinterpret_cast<const fuse_setattr_in*>(arg);
                if (in.opcode == FUSE_SETATTR && (set.valid & FATTR_MODE))
                    node.mode = (node.mode & S_IFMT) | (set.mode & 07777);
                if (in.opcode == FUSE_SETATTR && (set.valid & FATTR_SIZE))
                    node.data.resize(set.size);
                fuse_attr_out out{};
                out.attr = attr(in.nodeid);
                reply(in.unique, 0, &out, sizeof out);
                break;
            }
            case FUSE_TMPFILE:
                if (!unnamedFiles_) {
                    reply(in.unique, ENOSYS);   // not asked again on this mount
                    break;
                }
                [[fallthrough]];
            // CREATE's name follows the fuse_create_in struct. An unnamed file from TMPFILE gets
            // no entry in names_ until a LINK gives it one.
            case FUSE_CREATE: {
                const auto& create = *reinterpret_cast<const fuse_create_in*>(arg);
                const uint64_t id = next_++;
                // nlink is 1 for a created file and 0 for an unnamed one.
                nodes_[id] = {S_IFREG | (create.mode & 07777), in.opcode == FUSE_CREATE ? 1u : 0u, {}, {}, false};
                if (in.opcode == FUSE_CREATE)
                    names_[arg + sizeof create] = id;
                struct {
                    fuse_entry_out entry;
                    fuse_open_out open;
                } out{entry(id), {}};
                reply(in.unique, 0, &out, sizeof out);
                break;
            }
            // there is the count of bytes from the offset to the end of the file, 0 past the end.
            // Without room, a 10-byte write at offset 0 into the 7 bytes of "vecchio" takes 7; at
            // offset 7 it takes 0 and is refused with ENOSPC.
            case FUSE_WRITE: {
                const auto& write = *reinterpret_cast<const fuse_write_in*>(arg);
                const uint64_t there = node.data.size() - std::min<uint64_t>(write.offset, node.data.size());
                const uint32_t size = room_ ? write.size : uint32_t(std::min<uint64_t>(write.size, there));
                if (size == 0) {
                    reply(in.unique, ENOSPC);
                    break;
                }
                // A write reaching past the end grows data first, so the memcpy stays inside it.
                if (node.data.size() < write.offset + size)
                    node.data.resize(write.offset + size);
                std::memcpy(node.data.data() + write.offset, arg + sizeof write, size);
                const fuse_write_out out{size, 0};
                reply(in.unique, 0, &out, sizeof out);
                break;
            }
            // Writes on a full share were all taken; the failure shows only when the file is
            // closed.
            case FUSE_FLUSH:
                reply(in.unique, full_ ? ENOSPC : 0);
                break;
            // Records the data as it stands, which is what LINK and RENAME compare against.
            case FUSE_FSYNC:
                node.synced = node.data;
                reply(in.unique, 0);
                break;
            // Gives an existing node, such as an unnamed file, a new name. A name already present
            // is refused with EEXIST, so a link never replaces a file.
            case FUSE_LINK: {
                const uint64_t id = reinterpret_cast<const fuse_link_in*>(arg)->oldnodeid;
                const char* name = arg + sizeof(fuse_link_in);
                if (names_.count(name))
                    reply(in.unique, EEXIST);
                else {
                    names_[name] = id;
                    nodes_[id].namedEarly |= nodes_[id].synced != nodes_[id].data;
                    ++nodes_[id].nlink;
                    const fuse_entry_out out = entry(id);
                    reply(in.unique, 0, &out, sizeof out);
                }
                break;
            }
            // Both names follow the fixed struct, the source first, each ending in a zero byte. A
            // replaced target loses one link. RENAME2's flags are not looked at.
            case FUSE_RENAME:
            case FUSE_RENAME2: {
                const char* from = arg + (in.opcode == FUSE_RENAME ? sizeof(fuse_rename_in) : sizeof(fuse_rename2_in));
                const char* to = from + std::strlen(from) + 1;
                if (!names_.count(from))
                    reply(in.unique, ENOENT);
                else {
                    if (names_.count(to))
                        --nodes_[names_[to]].nlink;
                    names_[to] = names_[from];
                    nodes_[names_[to]].namedEarly |= nodes_[names_[to]].synced != nodes_[names_[to]].data;
                    names_.erase(from);
                    reply(in.unique, 0);
                }
                break;
            }
            case FUSE_UNLINK:
                if (!names_.count(arg))
                    reply(in.unique, ENOENT);
                else {
                    --nodes_[names_[arg]].nlink;
                    names_.erase(arg);
                    reply(in.unique, 0);
                }
                break;
            // OPEN gets an empty fuse_open_out; RELEASE gets the header alone.
            case FUSE_OPEN:
            case FUSE_RELEASE: {
                const fuse_open_out out{};
                reply(in.unique, 0, &out, in.opcode == FUSE_OPEN ? sizeof out : 0);
                break;
            }
            // These requests take no answer, so none is written.
            case FUSE_FORGET:
            case FUSE_BATCH_FORGET:
            case FUSE_INTERRUPT:
                break;   // no answer
            // Any other request is refused with ENOSYS.
            default:
                reply(in.unique, ENOSYS);
            }
        }
    }
    int dev_ = -1;
    std::mutex mutex_;
    // Node ids start with the root directory; next_ hands out the ids after it.
    std::map<uint64_t, Node> nodes_{{FUSE_ROOT_ID, {S_IFDIR | 0755, 2, {}, {}, false}}};
    std::map<std::string, uint64_t> names_;
    uint64_t next_ = FUSE_ROOT_ID + 1;
    // Until Set is called, the share is full and offers unnamed files.
    bool full_ = true;
    bool unnamedFiles_ = true;
    bool room_ = true;
};

// The columns headed "IDFIELD" (0 and 2) are dropped, whether hidden or not, while the hidden
// "idfield" column stays: the match follows the header, case and all. Every field is quoted with
// inner quotes doubled, fields are split by ';' and rows end in CRLF. The empty name becomes "".
const QByteArray Expected = "\"Cognome\";\"Nome\";\"idfield\"\r\n"
                            "\"Rossi\";\"Il \"\"Grande\"\"\";\"1\"\r\n"
                            "\"Città; sud\";\"\";\"2\"\r\n";

} // namespace

// Each test starts from the same grid: one header row, then two rows from AddItem with
// tab-separated cells.
class CsvExportTest : public VerbantoTest {
protected:
    void SetUp() override
    {
        VerbantoTest::SetUp();
        form.Load();
        FlexGrid& g = *form.grid;
        // setRows(1) leaves only the header row, so AddItem adds the two data rows after it.
        g.setRows(1);
        g.setCols(5);
        const QStringList head{"IDFIELD", "Cognome", "IDFIELD", "Nome", "idfield"};
        for (int c = 0; c < 5; ++c)
            g.setTextMatrix(0, c, head[c]);
        g.AddItem("10\tRossi\t7\tIl \"Grande\"\t1");
        g.AddItem("11\tCittà; sud\t8\t\t2");
        g.setColWidth(0, 0);
        g.setColWidth(4, 0);   // a hidden column with another header is written
    }
    void TearDown() override
    {
        form.Unload();
        VerbantoTest::TearDown();
    }
    // The prompt texts of every message shown so far, in order.
    QStringList prompts() const
    {
        QStringList out;
        for (const auto& m : Messages())
            out << m.prompt;
        return out;
    }
    GridForm form;
};

// Saving directly writes the file and shows nothing: all questions and the success message come
// from esportaCSV.
TEST_F(CsvExportTest, FileHoldsEveryRowQuotedWithoutTheIdColumns)
{
    const QString path = Folder() + "/elenco.csv";
    xMSFlexGrid_Save(*form.grid, path);
    EXPECT_EQ(readAll(path), Expected);
    EXPECT_TRUE(Messages().empty());

    // An empty list: the header row alone, "0 Records" in its first cell.
    FlexGrid& g = *form.grid;
    // One column holding "0 Records" gives one quoted field and a CRLF.
    g.setRows(1);
    g.setCols(1);
    g.setTextMatrix(0, 0, "0 Records");
    xMSFlexGrid_Save(g, path);
    EXPECT_EQ(readAll(path), "\"0 Records\"\r\n");
}

// The name typed with spaces around it and no extension is trimmed and gets ".csv". The save
// dialog is asked once with the filter "File CSV|*.csv", and success is reported once with style
// 48.
TEST_F(CsvExportTest, ExportNamesTheFileAndReportsSuccess)
{
    Script::AnswerSaveDialog(" " + Folder() + "/elenco ");
    esportaCSV(*form.grid);
    const QString path = Folder() + "/elenco.csv";
    EXPECT_EQ(readAll(path), Expected);
    ASSERT_EQ(Script::Of("save").size(), 1u);
    EXPECT_EQ(Script::Of("save")[0].prompt, "File CSV|*.csv");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].prompt, "I dati sono stati esportati con successo sul file " + path);
    EXPECT_EQ(Messages()[0].style, 48);
    EXPECT_EQ(Messages()[0].title, "Gestione Verbanto");

    // An extension in any case stays as it is.
    Script::AnswerSaveDialog(Folder() + "/Elenco.CSV");
    esportaCSV(*form.grid);
    EXPECT_TRUE(QFileInfo::exists(Folder() + "/Elenco.CSV"));
    EXPECT_FALSE(QFileInfo::exists(Folder() + "/Elenco.CSV.csv"));

    // Cancelling writes nothing and says nothing.
    Script::AnswerSaveDialog("");
    esportaCSV(*form.grid);
    // Two success messages (elenco.csv and Elenco.CSV) and none for the cancelled one make 2.
    EXPECT_EQ(Messages().size(), 2u);
}

// Messages add up across calls: after No the list holds one question (style 4); after Yes it holds
// the same question again and the success message.
TEST_F(CsvExportTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    const QString path = Folder() + "/elenco.csv";
    writeFile(path, "vecchio");
    const QString question = "Il file " + path + " già esiste. Sei sicuro di volerlo sovrascrivere?";

    Script::AnswerSaveDialog(path);
    Script::AnswerMsgBox(vbNo);
    esportaCSV(*form.grid);
    EXPECT_EQ(prompts(), QStringList({question}));
    EXPECT_EQ(Messages()[0].style, 4);
    EXPECT_EQ(readAll(path), "vecchio");

    Script::AnswerSaveDialog(path);
    Script::AnswerMsgBox(vbYes);
    esportaCSV(*form.grid);
    EXPECT_EQ(prompts(), QStringList({question, question, "I dati sono stati esportati con successo sul file " + path}));
    EXPECT_EQ(readAll(path), Expected);
}

// A missing folder gives error 76, and the folder is not made.
TEST_F(CsvExportTest, AFileThatCannotBeWrittenIsReportedAndNotCalledASuccess)
{
    // A folder that does not exist.
    Script::AnswerSaveDialog(Folder() + "/manca/elenco.csv");
    esportaCSV(*form.grid);
    EXPECT_EQ(prompts(), QStringList({"Error 76 (Path not found) in procedure xMSFlexGrid_Save of Modulo basGeneral"}));
    EXPECT_EQ(Messages()[0].style, 48);
    EXPECT_FALSE(QFileInfo::exists(Folder() + "/manca"));

    // A pipe, a socket and a device (through a link) are refused before any question, never
    // waited on, and stay what they are. The ceiling is reached only by a wait for the pipe's reader.
    const QString pipe = Folder() + "/tubo.csv";
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString socketPath = Folder() + "/presa.csv";
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and at most size−1 bytes are copied, so the path always ends in a zero
    // byte.
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A symbolic link to a character device, refused all the same.
    ASSERT_TRUE(QFile::link("/dev/full", Folder() + "/disp.csv"));
    const QString refused = "Error 75 (Path/File access error) in procedure xMSFlexGrid_Save of Modulo basGeneral";
    alarm(30);
    Script::Clear();
    for (const QString& path : {pipe, socketPath, Folder() + "/disp.csv"}) {
        Script::AnswerSaveDialog(path);
        esportaCSV(*form.grid);
    }
    xMSFlexGrid_Save(*form.grid, "/dev/full");
    alarm(0);
    close(listening);
    // The program reading the pipe never sees it opened: no writer came and went.
    const int reader = open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    xMSFlexGrid_Save(*form.grid, pipe);
    pollfd seen{reader, POLLIN, 0};
    EXPECT_EQ(poll(&seen, 1, 0), 0) << seen.revents;
    close(reader);
    EXPECT_EQ(prompts(), QStringList({refused, refused, refused, refused, refused}));
    // Each refused name is still the same kind of node: pipe, socket, device.
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(stat(QFile::encodeName(socketPath).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A pipe that takes the file's place between the look at what it is and its opening: the opening
// does not wait for a reader either. Should it wait, a reader comes after seconds to end it.
TEST_F(CsvExportTest, APipeThatTakesTheFilesPlaceIsNotWaitedOn)
{
    // WholeFile::BetweenCheckAndOpen runs inside the save, where the existing comment puts it. The
    // reader waits up to 100 × 100 ms = 10 s for the save. Only if the save is still running then
    // does it open the read end, which lets a waiting writer go on, and record that it had to. The
    // hook is cleared afterwards so no later save runs it.
    const QString path = Folder() + "/elenco.csv";
    writeFile(path, "vecchio");
    const QByteArray name = QFile::encodeName(path);
    WholeFile::BetweenCheckAndOpen = [&] {
        if (unlink(name.constData()) != 0 || mkfifo(name.constData(), 0644) != 0)
            ADD_FAILURE() << "no pipe in the file's place";
    };
    std::atomic<bool> saved{false};
    bool waited = false;
    std::thread reader([&] {
        for (int i = 0; i < 100 && !saved; ++i)
            usleep(100000);
        if (saved)
            return;
        waited = true;
        const int fd = open(name.constData(), O_RDONLY | O_NONBLOCK);
        while (!saved)
            usleep(10000);
        close(fd);
    });
    xMSFlexGrid_Save(*form.grid, path);
    saved = true;
    reader.join();
    WholeFile::BetweenCheckAndOpen = nullptr;
    EXPECT_FALSE(waited) << "the opening waited for the pipe's reader";
    EXPECT_EQ(prompts(), QStringList({"Error 75 (Path/File access error) in procedure xMSFlexGrid_Save of Modulo basGeneral"}));
    struct stat st {};
    ASSERT_EQ(stat(name.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(CsvExportTest, AWriteThatFailsHalfWayLeavesTheOldFileAsItWas)
{
    const QString path = Folder() + "/grande.csv";
    // 2000 extra rows make the file far larger than the 4096-byte limit set below.
    writeFile(path, "vecchio");
    FlexGrid& g = *form.grid;
    for (int i = 0; i < 2000; ++i)
        g.AddItem(QString("%1\tCognome %1\t0\tNome %1\t%1").arg(i));
    // Files may not grow past 4 KB in this process: the write fails part of the way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    Script::AnswerSaveDialog(path);
    Script::AnswerMsgBox(vbYes);
    esportaCSV(*form.grid);
    setrlimit(RLIMIT_FSIZE, &old);

    const QStringList shown = prompts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("Error ") && shown[1].endsWith(" in procedure xMSFlexGrid_Save of Modulo basGeneral"))
        << shown[1].toStdString();
    EXPECT_EQ(readAll(path), "vecchio");
    // No half-written file is left behind.
    EXPECT_EQ(QDir(Folder()).entryList({"grande*"}, QDir::Files), QStringList({"grande.csv"}));

    // Killed half way (the size limit's own signal ends it): still nothing left behind.
    const pid_t killed = fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &small);
        xMSFlexGrid_Save(g, path);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(readAll(path), "vecchio");
    // Hidden and system entries are listed too, so a partial file under a hidden name would show.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter("grande"),
              QStringList({"grande.csv"}));

    // A disk that fills part of the way: a small file system of its own.
    const QString full = Folder() + "/pieno";
    const QString outcome = Folder() + "/esito.txt";
    ASSERT_TRUE(QDir(Folder()).mkdir("pieno"));
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    // The child mounts a 32 KB tmpfs in namespaces of its own. Its checks would be lost with
    // _exit, so it writes the prompts, the file's content and the names left to esito.txt for the
    // parent to compare; exit code 77 means the mount was impossible and the test is skipped.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!ownNamespaces(uid, gid) || mount("tmpfs", QFile::encodeName(full).constData(), "tmpfs", 0, "size=32k") != 0)
            _exit(77);
        Script::Clear();
        writeFile(full + "/grande.csv", "vecchio");
        xMSFlexGrid_Save(g, full + "/grande.csv");
        const QStringList left = QDir(full).entryList(QDir::Files | QDir::Hidden | QDir::System);
        writeFile(outcome, (prompts() + QStringList{readAll(full + "/grande.csv")} + left).join('\n').toUtf8());
        _exit(0);
    }
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(QString::fromUtf8(readAll(outcome)),
              "Error 61 (Disk full) in procedure xMSFlexGrid_Save of Modulo basGeneral\nvecchio\ngrande.csv");
}

// The child serves the share and saves to it five times under different settings. Four saves fail
// with error 61: grande.csv twice, nuovo.csv and doppio.csv. altro.csv and primo.csv get Expected,
// nuovo.csv is never named, and the old files keep "vecchio". No file shows "<lost in a crash>",
// so each new name came after an fsync.
TEST_F(CsvExportTest, AShareKeepsTheOldFileAndGetsTheNewOneOnItsDisk)
{
    const QString share = Folder() + "/rete";
    const QString outcome = Folder() + "/esito.txt";
    ASSERT_TRUE(QDir(Folder()).mkdir("rete"));
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FullShare fs;
        fs.Put("grande.csv", "vecchio");
        fs.Put("doppio.csv", "vecchio");
        if (!ownNamespaces(uid, gid) || !fs.Mount(share) ||
            link(QFile::encodeName(share + "/doppio.csv"), QFile::encodeName(share + "/secondo.csv")) != 0)
            _exit(77);
        Script::Clear();
        fs.Set(false, true);
        xMSFlexGrid_Save(*form.grid, share + "/primo.csv");
        fs.Set(true, true);
        xMSFlexGrid_Save(*form.grid, share + "/grande.csv");
        xMSFlexGrid_Save(*form.grid, share + "/nuovo.csv");
        // Where the share has no unnamed files, the file is written under a hidden name.
        fs.Set(true, false);
        xMSFlexGrid_Save(*form.grid, share + "/grande.csv");
        fs.Set(false, false);
        xMSFlexGrid_Save(*form.grid, share + "/altro.csv");
        // A file of two names, written into, on a share out of room that cannot reserve any.
        fs.Set(false, false, false);
        xMSFlexGrid_Save(*form.grid, share + "/doppio.csv");
        writeFile(outcome, (prompts() + fs.Files()).join('\n').toUtf8());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no file system can be served here";
    const QString failed = "Error 61 (Disk full) in procedure xMSFlexGrid_Save of Modulo basGeneral";
    EXPECT_EQ(QString::fromUtf8(readAll(outcome)),
              QStringList({failed, failed, failed, failed, "altro.csv: " + Expected, "doppio.csv: vecchio",
                           "grande.csv: vecchio", "primo.csv: " + Expected, "secondo.csv: vecchio"})
                  .join('\n'));
}

TEST_F(CsvExportTest, TheUsersFilesBesideTheTargetAreNeverTouched)
{
    // Hidden names an export's own partial file could have, an hour old and more.
    const QStringList own{".verbale.csv.bak", ".verbale.csv.old", ".verbale.csv.1", ".verbale.csv.swp"};
    // Two hours back is past the hour the comment speaks of.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * 3600);
    for (const QString& name : own) {
        QFile f(Folder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write(name.toUtf8()) > 0 && f.flush());
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QString path = Folder() + "/verbale.csv";
    xMSFlexGrid_Save(*form.grid, path);   // a new file
    // The first save makes the file and the second replaces it, so both paths pass by these names.
    xMSFlexGrid_Save(*form.grid, path);   // one replaced
    EXPECT_EQ(readAll(path), Expected);
    for (const QString& name : own) {
        EXPECT_EQ(readAll(Folder() + "/" + name), name.toUtf8());
        EXPECT_EQ(QFileInfo(Folder() + "/" + name).lastModified().toMSecsSinceEpoch(), old.toMSecsSinceEpoch())
            << name.toStdString();
    }
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter("verbale"),
              QStringList({".verbale.csv.1", ".verbale.csv.bak", ".verbale.csv.old", ".verbale.csv.swp", "verbale.csv"}));
}

// The field's bytes are the UTF-8 of longText with each quote doubled: 5 bytes per repeat, 150000
// in all plus the two outer quotes, far beyond one write.
TEST_F(CsvExportTest, AccentsAndTextsLongerThanAWriteAreWrittenWhole)
{
    FlexGrid& g = *form.grid;
    // A text with quotes all along it, longer than the blocks the file is written in.
    QString longText;
    QByteArray longField = "\"";
    for (int i = 0; i < 30000; ++i) {
        longText += QStringLiteral("è\"x");
        longField += "\xC3\xA8\"\"x";
    }
    longField += "\"";
    // The IDFIELD columns 0 and 2 are dropped, and the empty last column is written as "".
    g.AppendRow({QStringLiteral("12"), longText, QStringLiteral("9"), QStringLiteral("Niccolò €"), QString()});
    const QString path = Folder() + "/lungo.csv";
    xMSFlexGrid_Save(g, path);
    EXPECT_EQ(readAll(path), Expected + longField + ";\"Niccol\xC3\xB2 \xE2\x82\xAC\";\"\"\r\n");
}

TEST_F(CsvExportTest, AReplacedFileKeepsItsPermissionsAndALinkStaysALink)
{
    const QString path = Folder() + "/elenco.csv";
    writeFile(path, "vecchio");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    xMSFlexGrid_Save(*form.grid, path);
    EXPECT_EQ(readAll(path), Expected);
    // QFile::permissions also sets the User flags when the current user owns the file, which the
    // test's own file always is.
    EXPECT_EQ(QFile::permissions(path) & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                      QFile::ReadUser | QFile::WriteUser);

    // A name that is a link to a file elsewhere: the file is written, the link left as it was.
    ASSERT_TRUE(QDir(Folder()).mkdir("altrove"));
    const QString target = Folder() + "/altrove/vero.csv";
    writeFile(target, "vecchio");
    const QString link = Folder() + "/collegamento.csv";
    ASSERT_TRUE(QFile::link(target, link));
    xMSFlexGrid_Save(*form.grid, link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target), Expected);

    // Nothing else is left beside the files.
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? std::string() : Messages()[0].prompt.toStdString());
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(".csv"),
              QStringList({"collegamento.csv", "elenco.csv"}));
    EXPECT_EQ(QDir(Folder() + "/altrove").entryList(QDir::Files | QDir::Hidden), QStringList({"vero.csv"}));
}

// An export over a file keeps what the file is to its user, as a plain write would: a file the
// user may not write is refused, and every name, the owner, the group and the links stay. Each
// case exports in a process of its own, some as another user than root.
TEST_F(CsvExportTest, AnExportKeepsWhatTheFileIsToItsUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user and another owner need root";
    constexpr uid_t Nobody = 65534;
    QTemporaryDir dir;   // open to the other user, unlike the program folder
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    const auto bytes = [&](const QString& name) { return QFile::encodeName(d + "/" + name); };
    const auto old = [&](const QString& name, mode_t mode, uid_t owner) {
        writeFile(d + "/" + name, "vecchio");
        ASSERT_EQ(chown(bytes(name), owner, owner), 0);
        ASSERT_EQ(chmod(bytes(name), mode), 0);
    };
    const auto lstatOf = [&](const QString& name) {
        struct stat st {};
        EXPECT_EQ(lstat(bytes(name), &st), 0) << name.toStdString();
        return st;
    };
    // Unlike d's subfolders, d is opened to all, so a process running as Nobody can make files
    // beside the targets.
    ASSERT_EQ(chmod(QFile::encodeName(d), 0777), 0);
    old("solalettura.csv", 0444, Nobody);
    old("doppio.csv", 0644, 0);
    ASSERT_EQ(link(bytes("doppio.csv"), bytes("secondo.csv")), 0);
    old("altrui.csv", 0600, Nobody);
    // The inode is kept to show later that the file was replaced, not written in place.
    const ino_t altrui = lstatOf("altrui.csv").st_ino;
    // chiusa is made by root and never opened with chmod, unlike d; the file inside belongs to
    // Nobody.
    ASSERT_TRUE(QDir(d).mkdir("chiusa"));
    old("chiusa/aperto.csv", 0644, Nobody);
    ASSERT_TRUE(QDir(d).mkdir("a") && QDir(d).mkdir("b"));
    // a/collegamento.csv leads through b/ponte.csv to b/vero.csv, which does not exist yet, so no
    // overwrite question comes.
    ASSERT_EQ(symlink("../b/ponte.csv", bytes("a/collegamento.csv")), 0);
    ASSERT_EQ(symlink("vero.csv", bytes("b/ponte.csv")), 0);
    // 246 characters and ".csv" make a 250-byte name.
    const QString longName = QString(246, 'x') + ".csv";
    old(longName, 0644, 0);
    // user::rw- user:1000:rw- group::r-- mask::rw- other::r--, as the file system keeps it.
    const struct {
        uint16_t tag, perm;
        uint32_t id;
    } entries[] = {{1, 6, ~0u}, {2, 6, 1000}, {4, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
    const QByteArray acl = QByteArray("\2\0\0\0", 4) + QByteArray(reinterpret_cast<const char*>(entries), sizeof entries);
    const auto attribute = [&](const QString& name, const char* key) {
        char value[256];
        const ssize_t size = getxattr(bytes(name), key, value, sizeof value);
        return size < 0 ? QString("<none>") : QString::fromLatin1(QByteArray(value, size).toHex(' '));
    };
    old("lista.csv", 0644, Nobody);
    ASSERT_EQ(setxattr(bytes("lista.csv"), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    const ino_t lista = lstatOf("lista.csv").st_ino;
    old("firmato.csv", 0644, Nobody);
    ASSERT_EQ(setxattr(bytes("firmato.csv"), "security.verbanto", "si", 2, 0), 0);   // only root may give it
    // Owned by root with group Nobody and mode 0664, so Nobody may write the file only through its
    // group.
    old("gruppo.csv", 0664, 0);
    ASSERT_EQ(chown(bytes("gruppo.csv"), 0, Nobody), 0);
    // A small disk, in a mount namespace of this test's process, filled from its zavorra folder.
    ASSERT_TRUE(QDir(d).mkdir("pieno"));
    // This mount namespace belongs to the test process itself. The Unmount object detaches the
    // tmpfs however the test ends, a failed ASSERT included.
    const bool mounted = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         mount("tmpfs", bytes("pieno"), "tmpfs", 0, "size=1m,nr_inodes=64") == 0;
    const struct Unmount {
        QByteArray at;
        ~Unmount() { (void)umount2(at.constData(), MNT_DETACH); }
    } unmount{mounted ? bytes("pieno") : QByteArray("")};
    if (mounted) {
        old("pieno/a.csv", 0644, 0);
        ASSERT_EQ(link(bytes("pieno/a.csv"), bytes("pieno/b.csv")), 0);
        old("pieno/solo.csv", 0644, 0);
        ASSERT_TRUE(QDir(d).mkdir("pieno/zavorra"));
    }
    // fillRoom writes 4096-byte pages until a write comes up short or fails, using up the tmpfs's
    // space. fillFiles makes empty files until open fails, using up its 64 inodes while leaving
    // space.
    const auto fillRoom = [&] {
        const int fd = open(bytes("pieno/zavorra/spazio"), O_WRONLY | O_CREAT, 0644);
        const QByteArray page(4096, 'x');
        while (write(fd, page.data(), page.size()) == page.size()) {
        }
        close(fd);
    };
    const auto fillFiles = [&] {
        for (int i = 0, fd; (fd = open(bytes("pieno/zavorra/" + QString::number(i)), O_CREAT | O_EXCL, 0644)) >= 0; ++i)
            close(fd);
    };

    const QString denied = "Error 70 (Permission denied) in procedure xMSFlexGrid_Save of Modulo basGeneral";
    const QString full = "Error 61 (Disk full) in procedure xMSFlexGrid_Save of Modulo basGeneral";
    struct Case {
        const char* what;
        QString name;
        bool asNobody;     // else as root
        bool asked;        // the overwrite question comes first
        QString refusal;   // none: exported
        std::function<void()> check;
        std::function<void()> before = [] {};
        // A large case adds 2000 rows in the child alone, so the parent's grid is the same for
        // every case.
        bool large = false;   // an export of many pages
    };
    std::vector<Case> cases{
        {"read-only file", "solalettura.csv", true, true, denied, [] {}},
        {"file of two names", "doppio.csv", false, true, {},
         [&] { EXPECT_EQ(QString::fromUtf8(readAll(d + "/secondo.csv")), QString::fromUtf8(Expected)); }},
        {"file of another owner", "altrui.csv", false, true, {},
         [&] {
             const struct stat st = lstatOf("altrui.csv");
             EXPECT_EQ(st.st_uid, Nobody);
             EXPECT_EQ(st.st_gid, Nobody);
             EXPECT_EQ(st.st_mode & 07777, 0600u);
             EXPECT_NE(st.st_ino, altrui);   // still replaced in one step
         }},
        {"folder the user cannot write", "chiusa/aperto.csv", true, true, {}, [] {}},
        {"relative links to a file not made yet", "a/collegamento.csv", false, false, {},
         [&] {
             EXPECT_TRUE(S_ISLNK(lstatOf("a/collegamento.csv").st_mode));
             EXPECT_TRUE(S_ISLNK(lstatOf("b/ponte.csv").st_mode));   // the file made is b/vero.csv
         }},
        {"name as long as the file system takes", longName, false, true, {}, [] {}},
        {"file with an access list", "lista.csv", true, true, {},
         [&] {
             EXPECT_EQ(attribute("lista.csv", "system.posix_acl_access"), acl.toHex(' '));
             EXPECT_EQ(lstatOf("lista.csv").st_mode & 07777, 0664u);
             EXPECT_NE(lstatOf("lista.csv").st_ino, lista);   // the new file took them all
         }},
        {"file with an attribute the user cannot give", "firmato.csv", true, true, {},
         [&] { EXPECT_EQ(attribute("firmato.csv", "security.verbanto"), QByteArray("si").toHex(' ')); }},
        {"another owner's file the user's group may write", "gruppo.csv", true, true, {},
         [&] {
             const struct stat st = lstatOf("gruppo.csv");
             EXPECT_EQ(st.st_uid, 0u);
             EXPECT_EQ(st.st_gid, Nobody);
             EXPECT_EQ(st.st_mode & 07777, 0664u);
         }},
        {"file of two names on a full disk", "pieno/a.csv", false, true, full,
         [&] {
             EXPECT_EQ(QString::fromUtf8(readAll(d + "/pieno/b.csv")), "vecchio");
             EXPECT_EQ(lstatOf("pieno/b.csv").st_nlink, 2u);
         },
         fillRoom, true},
        {"file of one name where no new file can be made", "pieno/solo.csv", false, true, full, [] {}, fillFiles},
    };
    // Without the tmpfs, the two cases on it are dropped; the skip at the end then reports them.
    if (!mounted)
        std::erase_if(cases, [](const Case& c) { return c.name.startsWith("pieno/"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // before runs in the parent, once per case, just ahead of the fork.
        c.before();
        const QString path = d + "/" + c.name;
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Supplementary groups go first, then the group, then the user: once the user is
            // Nobody, changing the group would be refused.
            if (c.asNobody && (setgroups(0, nullptr) != 0 || setresgid(Nobody, Nobody, Nobody) != 0 ||
                               setresuid(Nobody, Nobody, Nobody) != 0))
                _exit(1);
            for (int i = 0; c.large && i < 2000; ++i)
                form.grid->AddItem(QString("%1\tCognome %1\t0\tNome %1\t%1").arg(i));
            Script::Clear();
            Script::AnswerSaveDialog(path);
            if (c.asked)
                Script::AnswerMsgBox(vbYes);
            esportaCSV(*form.grid);
            const QByteArray shown = prompts().join('\n').toUtf8();
            // The child exits with 0 only if the whole message text reached the pipe; _exit leaves
            // the parent's state as it was.
            _exit(write(out[1], shown.data(), shown.size()) == shown.size() ? 0 : 1);
        }
        // With the parent's write end closed, read returns 0 once the child has exited.
        close(out[1]);
        QByteArray shown;
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            shown.append(buffer, n);
        close(out[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        QStringList expected;
        if (c.asked)
            expected << "Il file " + path + " già esiste. Sei sicuro di volerlo sovrascrivere?";
        expected << (c.refusal.isEmpty() ? "I dati sono stati esportati con successo sul file " + path : c.refusal);
        EXPECT_EQ(QString::fromUtf8(shown), expected.join('\n'));
        // On success the file holds Expected; a refused export leaves "vecchio".
        EXPECT_EQ(QString::fromUtf8(readAll(path)), QString::fromUtf8(c.refusal.isEmpty() ? Expected : "vecchio"));
        c.check();
    }
    // Nothing else is left anywhere.
    QStringList left;
    for (QDirIterator it(d, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        left << it.next().mid(d.size() + 1);
    // The filler files in zavorra are left out of the comparison.
    left.removeIf([](const QString& name) { return name.startsWith("pieno/zavorra/"); });
    left.sort();
    QStringList expected{"a", "a/collegamento.csv", "altrui.csv", "b", "b/ponte.csv", "b/vero.csv", "chiusa",
                         "chiusa/aperto.csv", "doppio.csv", "firmato.csv", "gruppo.csv", "lista.csv", "pieno",
                         "secondo.csv", "solalettura.csv", longName};
    if (mounted)
        expected << "pieno/a.csv" << "pieno/b.csv" << "pieno/solo.csv" << "pieno/zavorra";
    expected.sort();
    EXPECT_EQ(left, expected);
    // The skip comes after every check, so the cases that did run still count.
    if (!mounted)
        GTEST_SKIP() << "the rows on a full disk need a small file system, which cannot be mounted here";
}
