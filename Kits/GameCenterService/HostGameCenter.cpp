/*
 * Plays a game service on the host: players, friends, achievements and leaderboards come from a
 * JSON state file, and requests are answered later on a worker thread. FromText parses the file
 * into State through Reader objects that share one error text. A request posts a closure; the
 * worker runs closures in order, each checking for a set failure, working on State under its mutex
 * and calling back with the mutex free. Changed achievements and scores are saved at once and
 * undone if saving fails. One mutex guards the queue and another State, and they are not held
 * together. The screens form a separate stack without a lock.
 */
#include "Kits/GameCenterService/HostGameCenter.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "Foundation/Utilities/JSONReader.h"
#include "Platform/Host/HostTime.h"

namespace
{
// Bigger files are refused before they are read.
constexpr size_t kMaxStateFileSize = 16u << 20;
// Exactly 16 MiB still passes; one byte more is refused.
constexpr size_t kMaxImageFileSize = 16u << 20;
// Keeps a width or height taken from an image header well within int.
constexpr int kMaxImageSide = 16384;

// One text for the requests that need a signed-in player. A failure set for the operation takes
// precedence over it.
const char* const kNotSignedIn = "The local player is not signed in.";

// An achievement's progress, stored or reported: 0 to 100, NaN as 0.
double PercentInRange(double percent)
{
    // NaN is tested first because it compares false with both bounds, so clamp would hand it back.
    // -5 becomes 0, 130 becomes 100 and infinity 100.
    return std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 100.0);
}

// Opens the file at its end, so that its size is known and checked before memory is taken. On
// false, error is set and bytes may be partly filled. An empty file reads as an empty string and
// is no error here.
bool ReadWholeFile(const std::string& path, size_t limit, std::string& bytes, std::string& error)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
    {
        error = "cannot open '" + path + "'";
        return false;
    }
    // tellg gives -1 when it fails, which is why the size is kept signed and tested before the
    // cast.
    const std::streamoff size = file.tellg();
    if (size < 0 || uint64_t(size) > limit)
    {
        error = "'" + path + "' is too large";
        return false;
    }
    bytes.resize(size_t(size));
    file.seekg(0);
    // Also fails when the file has become shorter since it was measured, so a cut text is not
    // passed on as whole.
    if (!file.read(bytes.data(), size))
    {
        error = "cannot read '" + path + "'";
        return false;
    }
    return true;
}

// A name relative to the state file's folder that cannot leave it: no
// absolute path, no "." or ".." part, no empty part.
bool IsSafeRelativeName(const std::string& name)
{
    // A NUL byte would end the path early at the system's file calls, so the file opened would not
    // be the one checked here.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Uses <= so that a trailing slash shows up as an empty last part: for "a/" the second round
    // starts at 2, the length, and is refused. "icons/a.png" passes as two parts.
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// Reads the members of one JSON object, recording the first problem.
class Reader
{
public:
    // Keeps references to the object and the error text, so both must outlive the reader. Readers
    // of nested objects get the same error, which is how one problem stops them together. For
    // something that is no object, later reads find nothing.
    Reader(const JSONValue& object, std::string where, std::string& error)
        : m_Object(object), m_Where(std::move(where)), m_Error(error)
    {
        if (!object.IsObject())
            Fail("is no object");
    }

    // A member that is missing or null leaves out as it was, so the defaults in the structs stand.
    // The other reading methods work the same way. The length is passed along to keep NUL
    // characters inside a text.
    void Text(const char* name, std::string& out)
    {
        if (const JSONValue* value = Member(name, JSONValue::kString))
            out.assign(value->AsString().c_str(), value->AsString().size());
    }
    void Flag(const char* name, bool& out)
    {
        if (const JSONValue* value = Member(name, JSONValue::kBool))
            out = value->AsBool();
    }
    void Number(const char* name, double& out)
    {
        if (const JSONValue* value = Member(name, JSONValue::kNumber))
            out = value->AsNumber();
    }
    // Whole numbers only, read from their text so that every int64 is exact.
    template <typename Int>
    void Integer(const char* name, Int& out)
    {
        const JSONValue* value = Member(name, JSONValue::kNumber);
        if (value == nullptr)
            return;
        // A double holds whole numbers exactly only up to 2^53, so 9007199254740993 would change
        // on the way through one.
        const EngineString& text = value->GetNumberText();
        Int result = 0;
        const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), result);
        // The whole text must be used up: 12.5 and 1e3 stop at the "." and the "e" and are
        // refused, as is a number too large for Int.
        if (status != std::errc() || end != text.data() + text.size())
            Fail(std::string("'") + name + "' is no whole number in range");
        else
            out = result;
    }
    // Checks the name once at load, and ReadImage relies on that when it joins the name to the
    // folder. An empty name is allowed and means that there is no file.
    void File(const char* name, std::string& out)
    {
        Text(name, out);
        if (!out.empty() && !IsSafeRelativeName(out))
            Fail(std::string("'") + name + "' must name a file inside the state file's folder");
    }
    void Texts(const char* name, std::vector<std::string>& out)
    {
        const JSONValue* value = Member(name, JSONValue::kArray);
        if (value == nullptr)
            return;
        for (const JSONValue& element : value->GetElements())
        {
            // Entries before the wrong one have been appended by then, which does not matter as
            // the error discards the whole state.
            if (!element.IsString())
            {
                Fail(std::string("'") + name + "' holds something other than texts");
                return;
            }
            out.emplace_back(element.AsString().c_str(), element.AsString().size());
        }
    }
    // Each element of an array member, read by read(element, where).
    template <typename Read>
    void Each(const char* name, Read read)
    {
        const JSONValue* value = Member(name, JSONValue::kArray);
        if (value == nullptr)
            return;
        int index = 0;
        for (const JSONValue& element : value->GetElements())
        {
            // Tested before each element, so nothing is read after the first problem, be it in an
            // earlier element or deeper inside one.
            if (!m_Error.empty())
                return;
            // The label leads to the place in the file: the third player is reported as
            // players[2].
            read(element, m_Where + name + "[" + std::to_string(index++) + "]");
        }
    }
    const JSONValue* Object(const char* name) { return Member(name, JSONValue::kObject); }

private:
    // The gate each read goes through. It gives null without a complaint for a missing or null
    // member, and with an error for one of the wrong type. Once an error is recorded it gives null
    // for the rest, so callers need no checks between reads.
    const JSONValue* Member(const char* name, JSONValue::Type type)
    {
        if (!m_Error.empty() || !m_Object.IsObject())
            return nullptr;
        const JSONValue* value = m_Object.Find(name);
        if (value == nullptr || value->IsNull())
            return nullptr;
        if (value->GetType() != type)
        {
            Fail(std::string("'") + name + "' has the wrong type");
            return nullptr;
        }
        return value;
    }
    void Fail(const std::string& what)
    {
        // Only the first problem is kept, as in "players[2]: 'alias' has the wrong type". The root
        // object has no label and is called "the file".
        if (m_Error.empty())
            m_Error = (m_Where.empty() ? std::string("the file") : m_Where) + ": " + what;
    }

    const JSONValue& m_Object;
    std::string m_Where;
    std::string& m_Error;
};

// Appends a text as a JSON string, escaping the quote, the backslash and control characters, which
// JSON does not allow bare.
void AppendQuoted(std::string& out, const std::string& text)
{
    out += '"';
    for (const char c : text)
    {
        switch (c)
        {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (uint8_t(c) < 0x20)
                {
                    char escape[8];
                    std::snprintf(escape, sizeof(escape), "\\u%04x", unsigned(uint8_t(c)));
                    out += escape;
                }
                else
                    out += c;
        }
    }
    out += '"';
}

// Writes "name": value members of one object, comma-separated.
class Writer
{
public:
    explicit Writer(std::string& out) : m_Out(out) {}
    // Writes the comma before each member but the first, so no comma is left at the end. Exactly
    // one value must follow each call; the surrounding braces are the caller's.
    Writer& Name(const char* name)
    {
        if (!m_First)
            m_Out += ", ";
        m_First = false;
        AppendQuoted(m_Out, name);
        m_Out += ": ";
        return *this;
    }
    void Text(const char* name, const std::string& value) { AppendQuoted(Name(name).m_Out, value); }
    void Flag(const char* name, bool value) { Name(name).m_Out += value ? "true" : "false"; }
    void Integer(const char* name, int64_t value) { Name(name).m_Out += std::to_string(value); }
    void Number(const char* name, double value)
    {
        char text[32];
        // 17 significant digits bring back the same double when read again. JSON has no infinity
        // or NaN, so those are written as 0.
        std::snprintf(text, sizeof(text), "%.17g", std::isfinite(value) ? value : 0.0);
        Name(name).m_Out += text;
    }

private:
    std::string& m_Out;
    bool m_First = true;
};

// Writes an array of objects. Each element gets a new Writer, since the comma state has to start
// over inside each pair of braces.
template <typename T, typename Write>
void AppendArray(std::string& out, const std::vector<T>& elements, Write write)
{
    out += '[';
    for (size_t i = 0; i < elements.size(); ++i)
    {
        out += i == 0 ? "{" : ", {";
        Writer writer(out);
        write(writer, elements[i]);
        out += '}';
    }
    out += ']';
}
}  // namespace

// What the file says, plus what lives only as long as the service: the sign-in, the banners and
// the set failures, which WriteState leaves out. It holds a mutex and so cannot be copied whole;
// requests copy the parts they need.
struct HostGameCenter::State
{
    mutable std::mutex mutex;  // guards everything below
    HostGameCenterPlayer localPlayer;
    bool underage = false;
    // True unless the file says otherwise, so a file without this member lets the player sign in.
    bool signIn = true;
    // Changed only by Authenticate. A new service starts signed out, whatever the file holds.
    bool authenticated = false;
    std::vector<std::string> friends;
    std::vector<HostGameCenterPlayer> players;
    std::vector<HostGameCenterAchievementDescription> descriptions;
    std::vector<HostGameCenterAchievement> achievements;
    struct Leaderboard
    {
        std::string category;
        std::string title;
        std::vector<HostGameCenterScore> scores;
    };
    std::vector<Leaderboard> leaderboards;
    std::vector<std::string> banners;
    // One text per operation, indexed by its enum value. An empty text means that the operation is
    // not made to fail.
    std::string failures[size_t(HostGameCenterOperation::kCount)];

    // Tries the local player before the list, and the first match wins. The pointer leads into
    // State, so the caller must hold the mutex for as long as it uses it.
    const HostGameCenterPlayer* FindPlayer(const std::string& playerID) const
    {
        if (playerID == localPlayer.playerID)
            return &localPlayer;
        for (const HostGameCenterPlayer& player : players)
            if (player.playerID == playerID)
                return &player;
        return nullptr;
    }
    // Null for an unknown category. As with FindPlayer, the result may be used only under the
    // mutex.
    Leaderboard* FindLeaderboard(const std::string& category)
    {
        for (Leaderboard& board : leaderboards)
            if (board.category == category)
                return &board;
        return nullptr;
    }
};

// The queue and the thread that empties it. Its mutex guards the tasks and the three flags and is
// free while a task runs, so a task may itself post more work.
struct HostGameCenter::Worker
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    bool busy = false;
    bool stop = false;
    // While set, tasks pile up without being started. A stop overrides it.
    bool held = false;
    std::thread thread;

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            // The condition is checked again after each wake-up, so a spurious one does no harm.
            wake.wait(lock, [this] { return stop || (!held && !tasks.empty()); });
            // An empty queue gets here only when stopping. With tasks left the loop goes on, so a
            // stop with two tasks queued runs both, held or not, and then returns.
            if (tasks.empty())
                return;
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            // Set before the lock is let go: the queue may be empty now, and without this mark the
            // service would look idle while the task runs.
            busy = true;
            lock.unlock();
            task();
            // Destroys the closure, with the callback it captured, before busy is cleared. Whoever
            // returns from WaitUntilIdle can count on those captures being gone. It happens
            // outside the lock because their destructors may call the service.
            task = nullptr;
            lock.lock();
            busy = false;
            if (tasks.empty())
                idle.notify_all();
        }
    }
};

namespace
{
// Built at first use and destroyed at program exit. There is no lock around it, so installing a
// service must not overlap with fetching it on another thread.
std::unique_ptr<HostGameCenter>& CurrentService()
{
    static std::unique_ptr<HostGameCenter> s_Service;
    return s_Service;
}

// Shared by the local player and the list. Whether a player is a friend is not read here but
// worked out in LoadPlayers.
void ReadPlayer(Reader& reader, HostGameCenterPlayer& player)
{
    reader.Text("alias", player.alias);
    reader.Text("playerID", player.playerID);
    reader.File("photo", player.photo);
}

// Fills a state that no request can reach yet, and so takes no lock. On false the state is half
// filled and must be thrown away, as FromText does.
bool ReadState(const JSONValue& root, HostGameCenter::State& state, std::string& error)
{
    Reader file(root, "", error);
    if (const JSONValue* local = file.Object("localPlayer"))
    {
        Reader reader(*local, "localPlayer", error);
        ReadPlayer(reader, state.localPlayer);
        reader.Flag("underage", state.underage);
        reader.Flag("signIn", state.signIn);
        reader.Texts("friends", state.friends);
    }
    file.Each("players",
              [&](const JSONValue& element, const std::string& where)
              {
                  Reader reader(element, where, error);
                  ReadPlayer(reader, state.players.emplace_back());
              });
    file.Each("achievementDescriptions",
              [&](const JSONValue& element, const std::string& where)
              {
                  Reader reader(element, where, error);
                  HostGameCenterAchievementDescription& description =
                      state.descriptions.emplace_back();
                  reader.Text("identifier", description.identifier);
                  reader.Text("title", description.title);
                  reader.Text("achievedDescription", description.achievedDescription);
                  reader.Text("unachievedDescription", description.unachievedDescription);
                  reader.Flag("hidden", description.hidden);
                  reader.Integer("maximumPoints", description.maximumPoints);
                  reader.File("image", description.image);
              });
    file.Each("achievements",
              [&](const JSONValue& element, const std::string& where)
              {
                  Reader reader(element, where, error);
                  HostGameCenterAchievement& achievement = state.achievements.emplace_back();
                  reader.Text("identifier", achievement.identifier);
                  reader.Number("percentComplete", achievement.percentComplete);
                  // Bounds the stored value from the start, so that the later maximum with a
                  // reported value stays between 0 and 100.
                  achievement.percentComplete = PercentInRange(achievement.percentComplete);
                  reader.Flag("hidden", achievement.hidden);
                  reader.Integer("lastReportedDate", achievement.lastReportedDate);
              });
    file.Each("leaderboards",
              [&](const JSONValue& element, const std::string& where)
              {
                  Reader reader(element, where, error);
                  // The reference holds while the scores are read, since the list of boards grows
                  // again only at the next board.
                  HostGameCenter::State::Leaderboard& board = state.leaderboards.emplace_back();
                  reader.Text("category", board.category);
                  reader.Text("title", board.title);
                  reader.Each("scores",
                              [&](const JSONValue& scoreValue, const std::string& scoreWhere)
                              {
                                  Reader scoreReader(scoreValue, where + "." + scoreWhere, error);
                                  HostGameCenterScore& score = board.scores.emplace_back();
                                  // A score in the file does not name its category, so it is taken
                                  // from the board, which is read first whatever the order in the
                                  // file.
                                  score.category = board.category;
                                  scoreReader.Text("playerID", score.playerID);
                                  scoreReader.Integer("value", score.value);
                                  scoreReader.Integer("date", score.date);
                                  scoreReader.Text("formattedValue", score.formattedValue);
                              });
              });
    // The readers above all write to this one text, so it alone tells whether anything went wrong.
    return error.empty();
}

// The counterpart of ReadState: a member added to one has to be added to the other, or it is lost
// at the next save. The caller holds the state's mutex.
std::string WriteState(const HostGameCenter::State& state)
{
    std::string out = "{\"localPlayer\": {";
    {
        Writer writer(out);
        writer.Text("alias", state.localPlayer.alias);
        writer.Text("playerID", state.localPlayer.playerID);
        writer.Flag("underage", state.underage);
        writer.Flag("signIn", state.signIn);
        // Left out when empty, which reads back as the same empty default.
        if (!state.localPlayer.photo.empty())
            writer.Text("photo", state.localPlayer.photo);
        // Written by hand because AppendArray makes objects and these are bare texts.
        writer.Name("friends");
        out += '[';
        for (size_t i = 0; i < state.friends.size(); ++i)
        {
            if (i != 0)
                out += ", ";
            AppendQuoted(out, state.friends[i]);
        }
        out += ']';
    }
    out += "},\n \"players\": ";
    AppendArray(out, state.players,
                [](Writer& writer, const HostGameCenterPlayer& player)
                {
                    writer.Text("alias", player.alias);
                    writer.Text("playerID", player.playerID);
                    if (!player.photo.empty())
                        writer.Text("photo", player.photo);
                });
    out += ",\n \"achievementDescriptions\": ";
    AppendArray(out, state.descriptions,
                [](Writer& writer, const HostGameCenterAchievementDescription& description)
                {
                    writer.Text("identifier", description.identifier);
                    writer.Text("title", description.title);
                    writer.Text("achievedDescription", description.achievedDescription);
                    writer.Text("unachievedDescription", description.unachievedDescription);
                    writer.Flag("hidden", description.hidden);
                    writer.Integer("maximumPoints", description.maximumPoints);
                    if (!description.image.empty())
                        writer.Text("image", description.image);
                });
    out += ",\n \"achievements\": ";
    AppendArray(out, state.achievements,
                [](Writer& writer, const HostGameCenterAchievement& achievement)
                {
                    writer.Text("identifier", achievement.identifier);
                    writer.Number("percentComplete", achievement.percentComplete);
                    writer.Flag("hidden", achievement.hidden);
                    writer.Integer("lastReportedDate", achievement.lastReportedDate);
                });
    out += ",\n \"leaderboards\": ";
    // Captures out because the nested scores go to the very string the writer appends to, straight
    // after the name.
    AppendArray(out, state.leaderboards,
                [&out](Writer& writer, const HostGameCenter::State::Leaderboard& board)
                {
                    writer.Text("category", board.category);
                    writer.Text("title", board.title);
                    writer.Name("scores");
                    AppendArray(out, board.scores,
                                [](Writer& scoreWriter, const HostGameCenterScore& score)
                                {
                                    // Category and rank are left out: the first follows from the
                                    // board and the second is worked out by LoadScores.
                                    scoreWriter.Text("playerID", score.playerID);
                                    scoreWriter.Integer("value", score.value);
                                    scoreWriter.Integer("date", score.date);
                                    if (!score.formattedValue.empty())
                                        scoreWriter.Text("formattedValue", score.formattedValue);
                                });
                });
    out += "}\n";
    return out;
}

// Whole seconds, the unit of the stored dates and of LoadScores' time limits.
int64_t Now()
{
    return int64_t(std::floor(HostWallClockSeconds()));
}
}  // namespace

// Looks only at the first 24 bytes: the signature, the first chunk's length and name, then the
// width at 16 and the height at 20. The pixel data is not checked. On false, width and height keep
// their old values.
bool HostReadPNGSize(const uint8_t* data, size_t size, int& width, int& height)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data == nullptr || size < 24 || !std::equal(kSignature, kSignature + 8, data) ||
        !std::equal(data + 12, data + 16, "IHDR"))
        return false;
    // PNG stores numbers with the highest byte first, so 00 00 01 00 is 256. Each byte is widened
    // before the shift, because a shift by 24 could otherwise run into the sign bit of an int.
    auto read = [&](size_t at)
    {
        return (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
               (uint32_t(data[at + 2]) << 8) | uint32_t(data[at + 3]);
    };
    const uint32_t w = read(16);
    const uint32_t h = read(20);
    // Checked while still unsigned, so that a huge value cannot turn negative in the casts below.
    if (w == 0 || h == 0 || w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide))
        return false;
    width = int(w);
    height = int(h);
    return true;
}

HostGameCenter::HostGameCenter(std::string path)
    : m_Path(std::move(path)), m_State(new State), m_Worker(new Worker)
{
    const size_t slash = m_Path.rfind('/');
    m_Folder = slash == std::string::npos ? std::string(".") : m_Path.substr(0, slash + 1);
    if (m_Folder.empty())
        m_Folder = "/";
    // Started last, when the state and the worker exist. The thread holds a plain pointer to the
    // worker, which is valid because the destructor joins before the members go.
    m_Worker->thread = std::thread([worker = m_Worker.get()] { worker->Run(); });
}

// Lets the worker finish what is queued, so the remaining callbacks still run, held or not, before
// this returns. It must not run on the worker thread, which would then have to join itself.
HostGameCenter::~HostGameCenter()
{
    {
        // The flag is set under the lock so that it cannot slip in between the worker's check and
        // its going to sleep, which would lose the wake-up.
        std::lock_guard<std::mutex> lock(m_Worker->mutex);
        m_Worker->stop = true;
    }
    m_Worker->wake.notify_all();
    m_Worker->thread.join();
}

std::unique_ptr<HostGameCenter> HostGameCenter::Open(const std::string& path, std::string& error)
{
    std::string text;
    if (!ReadWholeFile(path, kMaxStateFileSize, text, error))
        return nullptr;
    return FromText(text, path, error);
}

// The text need not come from the path. The path is used in messages, to find images beside the
// file and as the place that Save writes to.
std::unique_ptr<HostGameCenter>
HostGameCenter::FromText(std::string_view text, const std::string& path, std::string& error)
{
    JSONValue root;
    EngineString parseError;
    if (!ParseJSON(text, root, &parseError))
    {
        error = "'" + path + "': " + parseError.c_str();
        return nullptr;
    }
    std::unique_ptr<HostGameCenter> service(new HostGameCenter(path));
    // A text of its own, because a Reader takes a non-empty error as a problem already found. An
    // old message left in the caller's string would make it skip the whole file.
    std::string readError;
    if (!ReadState(root, *service->m_State, readError))
    {
        error = "'" + path + "': " + readError;
        return nullptr;
    }
    return service;
}

bool HostGameCenter::Authenticated() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->authenticated;
}

// Returns a copy, as a reference would be read after the lock is gone. Empty while signed out,
// even though the file names the player.
std::string HostGameCenter::Alias() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->authenticated ? m_State->localPlayer.alias : std::string();
}

std::string HostGameCenter::PlayerID() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->authenticated ? m_State->localPlayer.playerID : std::string();
}

// Signed out reads as false, so the answer means something only after signing in.
bool HostGameCenter::Underage() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->authenticated && m_State->underage;
}

// Callable from any thread, the worker included. Tasks run one at a time in the order they were
// posted.
void HostGameCenter::Post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(m_Worker->mutex);
        m_Worker->tasks.push_back(std::move(work));
    }
    // The lock is released first, so the worker does not wake only to wait for it. One thread at
    // most waits on this condition, so notify_one is enough.
    m_Worker->wake.notify_one();
}

// Takes the state's mutex itself, which cannot be locked twice by one thread. The requests
// therefore call it before they open their own locked block.
std::string HostGameCenter::Failure(HostGameCenterOperation operation) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->failures[size_t(operation)];
}

// Stays in force until replaced; an empty text lifts it. Requests look it up when they run, so it
// also hits those already queued.
void HostGameCenter::SetFailure(HostGameCenterOperation operation, std::string error)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->failures[size_t(operation)] = std::move(error);
}

// Holds back tasks that have not started; one that is running finishes. Letting go wakes the
// worker for whatever has piled up.
void HostGameCenter::SetHeld(bool held)
{
    {
        std::lock_guard<std::mutex> lock(m_Worker->mutex);
        m_Worker->held = held;
    }
    m_Worker->wake.notify_all();
}

bool HostGameCenter::IsIdle() const
{
    std::lock_guard<std::mutex> lock(m_Worker->mutex);
    // An empty queue is not enough: the last task has left it but may still be running.
    return m_Worker->tasks.empty() && !m_Worker->busy;
}

// Must not be called from a callback: busy stays set until that callback returns, so the wait
// would not end. While the service is held with tasks queued, it waits until another thread lets
// go.
void HostGameCenter::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_Worker->mutex);
    m_Worker->idle.wait(lock, [this] { return m_Worker->tasks.empty() && !m_Worker->busy; });
}

bool HostGameCenter::OnWorkerThread() const
{
    return std::this_thread::get_id() == m_Worker->thread.get_id();
}

std::vector<std::string> HostGameCenter::Banners() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->banners;
}

// Writes the whole state beside the real file and then renames it into place, so a failed write
// leaves the old file as it was. Returns an empty text on success. The caller holds the state's
// mutex.
std::string HostGameCenter::Save(const State& state) const
{
    const std::string text = WriteState(state);
    const std::string temporary = m_Path + ".tmp";
    {
        // The block closes the file before it is renamed.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // The flush brings out errors that buffering would hide, such as a full disk, before the
        // good file is replaced.
        if (!file || !file.write(text.data(), std::streamsize(text.size())) || !file.flush())
        {
            std::remove(temporary.c_str());
            return "Could not save the game service's state.";
        }
    }
    if (std::rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return "Could not save the game service's state.";
    }
    return std::string();
}

// Needs no lock, since it uses only the folder, which stays as the constructor set it. The
// requests call it with the mutex free, so slow file access does not hold up others.
std::optional<HostGameCenterImage> HostGameCenter::ReadImage(const std::string& name,
                                                             std::string& error) const
{
    if (name.empty())
    {
        error = "No image.";
        return std::nullopt;
    }
    std::string bytes;
    if (!ReadWholeFile(m_Folder + name, kMaxImageFileSize, bytes, error))
        return std::nullopt;
    HostGameCenterImage image;
    // The content decides, not the file's name. The pixels are passed on undecoded along with the
    // size found here.
    if (!HostReadPNGSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image.width,
                         image.height))
    {
        error = "'" + name + "' is no PNG image.";
        return std::nullopt;
    }
    image.png.assign(bytes.begin(), bytes.end());
    return image;
}

// The callback runs on the worker thread. It must hold a function, since calling an empty one
// throws, and this goes for the other requests too.
void HostGameCenter::Authenticate(HostGameCenterDone done)
{
    Post(
        [this, done = std::move(done)]
        {
            std::string error = Failure(HostGameCenterOperation::kAuthenticate);
            {
                std::lock_guard<std::mutex> lock(m_State->mutex);
                if (error.empty() && !m_State->signIn)
                    error = "The player did not sign in.";
                // Assigned in both cases, so a failed attempt also signs out a player who was
                // signed in.
                m_State->authenticated = error.empty();
            }
            // Called after the locked block, so the callback may ask for Alias or PlayerID, which
            // take the same mutex.
            done(error);
        });
}

void HostGameCenter::LoadPhoto(
    const std::string& playerID,
    std::function<void(const HostGameCenterImage*, const std::string&)> done)
{
    Post(
        [this, playerID, done = std::move(done)]
        {
            std::string error = Failure(HostGameCenterOperation::kLoadPhoto);
            std::string photo;
            {
                // Copies the photo's name under the lock and reads the file after it. Of several
                // reasons to fail, the set failure is reported first, then the missing sign-in,
                // then the unknown player.
                std::lock_guard<std::mutex> lock(m_State->mutex);
                const HostGameCenterPlayer* player = m_State->FindPlayer(playerID);
                if (error.empty() && !m_State->authenticated)
                    error = kNotSignedIn;
                else if (error.empty() && player == nullptr)
                    error = "No such player.";
                else if (player != nullptr)
                    photo = player->photo;
            }
            std::optional<HostGameCenterImage> image;
            if (error.empty())
                image = ReadImage(photo, error);
            // The pointer leads to a local, so the callback must copy what it wants to keep. Null
            // comes with a non-empty error.
            done(image ? &*image : nullptr, error);
        });
}

void HostGameCenter::LoadFriends(
    std::function<void(const std::vector<std::string>*, const std::string&)> done)
{
    Post(
        [this, done = std::move(done)]
        {
            std::string error = Failure(HostGameCenterOperation::kLoadFriends);
            std::vector<std::string> friends;
            {
                std::lock_guard<std::mutex> lock(m_State->mutex);
                if (error.empty() && !m_State->authenticated)
                    error = kNotSignedIn;
                // Copied even when the request fails, but then the callback gets null instead.
                friends = m_State->friends;
            }
            done(error.empty() ? &friends : nullptr, error);
        });
}

void HostGameCenter::LoadPlayers(
    const std::vector<std::string>& playerIDs,
    std::function<void(const std::vector<HostGameCenterPlayer>*, const std::string&)> done)
{
    Post(
        [this, playerIDs, done = std::move(done)]
        {
            std::string error = Failure(HostGameCenterOperation::kLoadPlayers);
            std::vector<HostGameCenterPlayer> players;
            {
                std::lock_guard<std::mutex> lock(m_State->mutex);
                if (error.empty() && !m_State->authenticated)
                    error = kNotSignedIn;
                // Unknown IDs are left out without an error: asking for one known and one unknown
                // player gives one result. An ID asked for twice comes back twice.
                for (const std::string& playerID : playerIDs)
                    if (const HostGameCenterPlayer* player = m_State->FindPlayer(playerID))
                    {
                        players.push_back(*player);
                        players.back().isFriend =
                            std::find(m_State->friends.begin(), m_State->friends.end(), playerID) !=
                            m_State->friends.end();
                    }
            }
            // An error only if nothing at all was found, which includes an empty request.
            if (error.empty() && players.empty())
                error = "No such players.";
            done(error.empty() ? &players : nullptr, error);
        });
}

// Hands over a copy made under the lock, so the callback can take its time without blocking other
// callers.
void HostGameCenter::LoadAchievementDescriptions(
    std::function<void(const std::vector<HostGameCenterAchievementDescription>*,
                       const std::string&)>
        done)
{
    Post(
        [this, done = std::move(done)]
        {
            std::string error = Failure(HostGameCenterOperation::kLoadAchievementDescriptions);
            std::vector<HostGameCenterAchievementDescription> descriptions;
            {
                std::lock_guard<std::mutex> lock(m_State->mutex);
                if (error.empty() && !m_State->authenticated)
                    error = kNotSignedIn;
                descriptions = m_State->descriptions;
            }
            done(error.empty() ? &descriptions : nullptr, error);
        });
}

void HostGameCenter::LoadAchievementImage(
    const std::string& identifier,
    std::function<void(const HostGameCenterImage*, const std::string&)> done)
{
    Post(
        [this, identifier, done = std::move(done)]
        {
            std::string error = Failure(HostGameCenterOperation::kLoadAchievementImage);
            std::string name;
            {
                std::lock_guard<std::mutex> lock(m_State->mutex);
                // The loop runs to its end, so of two descriptions with one identifier the last
                // counts. An unknown identifier leaves the name empty, and ReadImage then answers
                // "No image."
                for (const HostGameCenterAchievementDescription& description :
                     m_State->descriptions)
                    if (description.identifier == identifier)
                        name = description.image;
            }
            std::optional<HostGameCenterImage> image;
            if (error.empty())
                image = ReadImage(name, error);
            done(image ? &*image : nullptr, error);
        });
}

void HostGameCenter::LoadAchievements(
    std::function<void(const std::vector<HostGameCenterAchievement>*, const std::string&)> done)
{
    Post(
        [this, done = std::move(done)]
        {
            std::string error = Failure(HostGameCenterOperation::kLoadAchievements);
            std::vector<HostGameCenterAchievement> achievements;
            {
                std::lock_guard<std::mutex> lock(m_State->mutex);
                if (error.empty() && !m_State->authenticated)
                    error = kNotSignedIn;
                achievements = m_State->achievements;
            }
            done(error.empty() ? &achievements : nullptr, error);
        });
}

// Merges the reports into a copy of the stored achievements, swaps it in and saves. The reports
// count together or, if saving fails, not at all.
void HostGameCenter::ReportAchievements(std::vector<HostGameCenterAchievement> achievements,
                                        HostGameCenterDone done)
{
    Post(
        [this, achievements = std::move(achievements), done = std::move(done)]
        {
            std::string error = Failure(HostGameCenterOperation::kReportAchievements);
            {
                std::lock_guard<std::mutex> lock(m_State->mutex);
                if (error.empty() && !m_State->authenticated)
                    error = kNotSignedIn;
                if (error.empty())
                {
                    // Serves only to carry the list of achievements being changed; its other
                    // members stay unused and are not saved.
                    State changed;
                    changed.achievements = m_State->achievements;
                    std::vector<std::string> banners;
                    for (const HostGameCenterAchievement& report : achievements)
                    {
                        auto stored =
                            std::find_if(changed.achievements.begin(), changed.achievements.end(),
                                         [&](const HostGameCenterAchievement& a)
                                         { return a.identifier == report.identifier; });
                        if (stored == changed.achievements.end())
                        {
                            // Inserting may move the elements, so the iterator is replaced by the
                            // one insert returns.
                            stored = changed.achievements.insert(changed.achievements.end(),
                                                                 HostGameCenterAchievement());
                            stored->identifier = report.identifier;
                        }
                        // Taken before the update, so a banner appears only for the report that
                        // completes the achievement and not for later ones.
                        const bool wasCompleted = stored->Completed();
                        // Progress does not go back: with 60 stored, a report of 40 leaves 60 and
                        // one of 130 gives 100. The date below is renewed in each case.
                        stored->percentComplete = std::max(stored->percentComplete,
                                                           PercentInRange(report.percentComplete));
                        stored->lastReportedDate = Now();
                        if (!wasCompleted && stored->Completed() && report.showsCompletionBanner)
                            banners.push_back(report.identifier);
                    }
                    // Save writes m_State, so the new list has to be in place first. The mutex is
                    // held throughout, so no other thread sees a change that may still be undone.
                    std::swap(changed.achievements, m_State->achievements);
                    error = Save(*m_State);
                    if (!error.empty())
                        std::swap(changed.achievements, m_State->achievements);
                    else
                        m_State->banners.insert(m_State->banners.end(), banners.begin(),
                                                banners.end());
                }
            }
            done(error);
        });
}

void HostGameCenter::ResetAchievements(HostGameCenterDone done)
{
    Post(
        [this, done = std::move(done)]
        {
            std::string error = Failure(HostGameCenterOperation::kResetAchievements);
            {
                std::lock_guard<std::mutex> lock(m_State->mutex);
                if (error.empty() && !m_State->authenticated)
                    error = kNotSignedIn;
                if (error.empty())
                {
                    // The old list is kept until the save has worked. Banners already shown are
                    // not taken back.
                    std::vector<HostGameCenterAchievement> old;
                    std::swap(old, m_State->achievements);
                    error = Save(*m_State);
                    if (!error.empty())
                        std::swap(old, m_State->achievements);
                }
            }
            done(error);
        });
}

// Keeps one score per board for the local player, the best one. A score no better than the stored
// one is a success that changes and saves nothing.
void HostGameCenter::ReportScore(const std::string& category, int64_t value,
                                 HostGameCenterDone done)
{
    Post(
        [this, category, value, done = std::move(done)]
        {
            std::string error = Failure(HostGameCenterOperation::kReportScore);
            {
                std::lock_guard<std::mutex> lock(m_State->mutex);
                State::Leaderboard* board = m_State->FindLeaderboard(category);
                if (error.empty() && !m_State->authenticated)
                    error = kNotSignedIn;
                else if (error.empty() && board == nullptr)
                    error = "No leaderboard '" + category + "'.";
                if (error.empty())
                {
                    // A full copy, because both overwriting and inserting must be undone if the
                    // save fails.
                    const std::vector<HostGameCenterScore> old = board->scores;
                    auto mine =
                        std::find_if(board->scores.begin(), board->scores.end(),
                                     [&](const HostGameCenterScore& score)
                                     { return score.playerID == m_State->localPlayer.playerID; });
                    // Higher is better and a tie changes nothing: with 500 stored, reporting 400
                    // or 500 keeps the old score and its date.
                    if (mine == board->scores.end() || value > mine->value)
                    {
                        if (mine == board->scores.end())
                            mine = board->scores.insert(board->scores.end(), HostGameCenterScore());
                        mine->category = category;
                        mine->playerID = m_State->localPlayer.playerID;
                        mine->value = value;
                        // The old text described the old value. Left empty, it makes LoadScores
                        // show the plain number.
                        mine->formattedValue.clear();
                        mine->date = Now();
                        error = Save(*m_State);
                        if (!error.empty())
                            board->scores = old;
                    }
                }
            }
            done(error);
        });
}

void HostGameCenter::LoadScores(
    std::shared_ptr<HostGameCenterLeaderboard> leaderboard,
    std::function<void(const HostGameCenterScores*, const std::string&)> done)
{
    // Set before posting: afterwards, the worker's false could come first and be overwritten. The
    // pointer must not be null. The task shares ownership and reads the request's fields when it
    // runs, not now.
    leaderboard->loading = true;
    Post(
        [this, leaderboard, done = std::move(done)]
        {
            std::string error = Failure(HostGameCenterOperation::kLoadScores);
            HostGameCenterScores result;
            {
                std::lock_guard<std::mutex> lock(m_State->mutex);
                const State::Leaderboard* board = m_State->FindLeaderboard(leaderboard->category);
                if (error.empty() && !m_State->authenticated)
                    error = kNotSignedIn;
                else if (error.empty() && board == nullptr)
                    error = "No leaderboard '" + leaderboard->category + "'.";
                if (error.empty())
                {
                    const int64_t now = Now();
                    const std::string& me = m_State->localPlayer.playerID;
                    // A list of player IDs replaces both scopes: a score then counts if its player
                    // is listed, whoever and however old. Without a list, a score has to pass the
                    // player scope and then the time scope.
                    auto inScope = [&](const HostGameCenterScore& score)
                    {
                        if (!leaderboard->playerIDs.empty())
                            return std::find(leaderboard->playerIDs.begin(),
                                             leaderboard->playerIDs.end(),
                                             score.playerID) != leaderboard->playerIDs.end();
                        // Scope 1 keeps the local player and the friends; other values keep
                        // everyone.
                        if (leaderboard->playerScope == 1 && score.playerID != me &&
                            std::find(m_State->friends.begin(), m_State->friends.end(),
                                      score.playerID) == m_State->friends.end())
                            return false;
                        // 0 is the last day and 1 the last seven, in seconds; other values set no
                        // limit. A score exactly 86400 seconds old is already out.
                        if (leaderboard->timeScope == 0)
                            return score.date > now - 86400;
                        if (leaderboard->timeScope == 1)
                            return score.date > now - 7 * 86400;
                        return true;
                    };
                    std::vector<HostGameCenterScore> ranked;
                    for (const HostGameCenterScore& score : board->scores)
                        if (inScope(score))
                            ranked.push_back(score);
                    // Highest value first, and of equal values the earlier date. Values 500 on day
                    // 20, 500 on day 10 and 700 come out as 700, 500 of day 10, 500 of day 20.
                    // Full ties keep the file's order.
                    std::stable_sort(ranked.begin(), ranked.end(),
                                     [](const HostGameCenterScore& a, const HostGameCenterScore& b)
                                     {
                                         if (a.value != b.value)
                                             return a.value > b.value;
                                         return a.date < b.date;
                                     });
                    // Ranks count from 1 and last is excluded: start 3 and length 2 give ranks 3
                    // and 4. A start below 1 counts as 1 and a negative length as 0.
                    const int64_t first = std::max<int64_t>(leaderboard->rangeStart, 1);
                    const int64_t last = first + std::max<int64_t>(leaderboard->rangeLength, 0);
                    for (size_t i = 0; i < ranked.size(); ++i)
                    {
                        // Changes the copy made for ranking, so the rank and the filled-in text do
                        // not reach the stored board.
                        HostGameCenterScore& score = ranked[i];
                        score.category = board->category;
                        // The place among the scores in scope, not on the whole board. Equal
                        // values still get different ranks.
                        score.rank = int32_t(i + 1);
                        if (score.formattedValue.empty())
                            score.formattedValue = std::to_string(score.value);
                        // Given even when the player's rank lies outside the requested range.
                        if (score.playerID == me)
                            result.localPlayerScore = score;
                        // The range applies only without a list of IDs; listed players are
                        // returned wherever they rank.
                        if (!leaderboard->playerIDs.empty() ||
                            (int64_t(i + 1) >= first && int64_t(i + 1) < last))
                            result.scores.push_back(score);
                    }
                    // Counts the scores in scope, not just the returned ones, so a caller can tell
                    // how far the range could reach.
                    result.maxRange = int32_t(ranked.size());
                    result.title = board->title;
                }
            }
            // Cleared on failure too, and before the callback, which thus finds the request
            // finished and may start it again.
            leaderboard->loading = false;
            done(error.empty() ? &result : nullptr, error);
        });
}

// The last screen presented is on top. This and the two methods below take no lock, so they belong
// on one thread.
void HostGameCenter::Present(HostGameCenterScreen screen)
{
    m_Screens.push_back(std::move(screen));
}

// Acts on the top screen and returns false when none is shown. A screen with a finish callback is
// not removed here: that is left to the callback, for instance through Dismiss.
bool HostGameCenter::PressDone()
{
    if (m_Screens.empty())
        return false;
    // A copy, because the callback may dismiss its own screen, which would destroy the function
    // while it runs.
    const std::function<void()> finish = m_Screens.back().onFinish;
    if (finish)
        finish();
    else
        m_Screens.pop_back();
    return true;
}

// Removes just the topmost screen of this presenter, even with others above it. A presenter
// without a screen is ignored.
void HostGameCenter::Dismiss(const void* presenter)
{
    // Compares before it decrements, so the unsigned index runs from size - 1 down to 0 without
    // wrapping, and an empty stack ends at once.
    for (size_t i = m_Screens.size(); i-- > 0;)
        if (m_Screens[i].presenter == presenter)
        {
            m_Screens.erase(m_Screens.begin() + std::ptrdiff_t(i));
            return;
        }
}

// Null when no service is installed. The pointer does not own the service and is good only until
// that service is replaced and destroyed.
HostGameCenter* HostGetGameCenter()
{
    return CurrentService().get();
}

// Gives the previous service back to the caller. Dropping the result destroys it, which waits for
// its queued requests. Passing null leaves no service installed.
std::unique_ptr<HostGameCenter> HostSetGameCenter(std::unique_ptr<HostGameCenter> service)
{
    std::swap(service, CurrentService());
    return service;
}
