// Store, messages, pages, the tutorial video and the older game calls.
#include "server/ApiServer.h"

#include <filesystem>

namespace rp::server {

namespace {

// Credited at most once per user, game and level. GameRecordadd pays it when a pass arrives for a
// level whose stored passed flag is not yet set, and that flag never falls back to 0, so replaying
// a passed level earns nothing.
constexpr int kGameLevelFirstPassPoints = 10;

} // namespace

// Zero or negative points skip the update and only read the balance, which is how GameRecordadd
// gets the current score when no bonus is due. The update and the read are two statements, so a
// caller that needs them to agree runs this inside its transaction. A user without a row gives 0.
int ApiServer::AddPoints(int64_t userId, int points)
{
    if (points > 0) mDb->Run("UPDATE users SET score = score + ? WHERE id = ?", points, userId);
    return static_cast<int>(mDb->QueryInt("SELECT score FROM users WHERE id = ?", userId).value_or(0));
}

Reply ApiServer::StoreList(const ApiRequest& r)
{
    auto type = r.Form.Int("Type");
    if (!type) return Reply::Refuse(SysCode::BadRequest);
    // Held until the return, so it spans the stepping of the statement and the score query after
    // the loop.
    auto lock = mDb->Lock();
    // Placeholders are numbered in the order of the text, so the user id inside the EXISTS comes
    // before the type. EXISTS gives 0 or 1 and adds no rows, so each article appears once whether
    // or not the user owns it. The loop reads columns by position, so a change to the select list
    // must be matched there.
    Statement s = mDb->Prepare("SELECT c.id, c.sort, c.name, c.description, c.img, c.price, "
                               "EXISTS(SELECT 1 FROM user_goods g WHERE g.user_id = ? AND g.cargo_id = c.id) "
                               "FROM cargo c WHERE c.type = ? ORDER BY c.sort, c.id");
    s.BindAll(r.UserId, *type);
    Json items = Json::array();
    while (s.Step()) {
        Json item = Json::object();
        item["CargoId"] = s.Int(0);
        item["CargoOrder"] = s.Int(1);
        item["CargoName"] = s.Text(2);
        item["CargoDesc"] = s.Text(3);
        item["CargoImg"] = AssetUrl(s.Text(4));
        item["CargoPrice"] = s.Int(5);
        item["CargoOwned"] = s.Int(6) != 0;
        items.push_back(std::move(item));
    }
    Json j = PositionalList(items, "CargoCount");
    // The points as they are now, so the store never shows those of the log-on.
    j["Score"] = mDb->QueryInt("SELECT score FROM users WHERE id = ?", r.UserId).value_or(0);
    return Reply::Of(std::move(j));
}

// The lambda reports its outcome through the captured failure and score, and the reply is built
// after the transaction. Each refusal leaves before a row has changed, so there is nothing to
// undo. With 50 points and a price of 30 the reply carries a Score of 20; a second purchase of the
// same article stops at GoodsOwned with the points untouched.
Reply ApiServer::StoreBuy(const ApiRequest& r)
{
    auto cargoId = r.Form.Int("CargoId");
    if (!cargoId) return Reply::Refuse(SysCode::BadRequest);
    SysCode failure = SysCode::None;
    int score = 0;
    mDb->Transaction([&] {
        auto price = mDb->QueryInt("SELECT price FROM cargo WHERE id = ?", *cargoId);
        if (!price) {
            failure = SysCode::GoodsMissing;
            return;
        }
        if (mDb->QueryInt("SELECT 1 FROM user_goods WHERE user_id = ? AND cargo_id = ?", r.UserId, *cargoId)) {
            failure = SysCode::GoodsOwned;
            return;
        }
        // The points check and the deduction are one statement, so no race can spend points twice.
        mDb->Run("UPDATE users SET score = score - ? WHERE id = ? AND score >= ?", *price, r.UserId, *price);
        // No changed row means that the balance is below the price, or that the user has no row;
        // both are reported as PointsShort. The count belongs to the latest write, so it has to be
        // read before the insert below.
        if (mDb->Changes() != 1) {
            failure = SysCode::PointsShort;
            return;
        }
        mDb->Run("INSERT INTO user_goods(user_id, cargo_id, bought_at) VALUES (?, ?, ?)", r.UserId, *cargoId, r.Now);
        score = static_cast<int>(mDb->QueryInt("SELECT score FROM users WHERE id = ?", r.UserId).value_or(0));
    });
    if (failure != SysCode::None) return Reply::Fail(failure);
    Json j = Reply::Success();
    j["Score"] = score;
    return Reply::Of(std::move(j));
}

Reply ApiServer::MessageContactway(const ApiRequest&)
{
    auto lock = mDb->Lock();
    Statement s = mDb->Prepare("SELECT type, contact FROM contacts ORDER BY id");
    Json items = Json::array();
    while (s.Step()) {
        Json item = Json::object();
        item["Type"] = s.Int(0);
        item["Contact"] = s.Text(1);
        items.push_back(std::move(item));
    }
    return Reply::Of(PositionalList(items, "Count"));
}

// A message whose user_id is NULL goes to everyone, the others to their own user alone. The newest
// 50 are returned, and the id settles the order of messages created at the same moment.
Reply ApiServer::MessageList(const ApiRequest& r)
{
    auto lock = mDb->Lock();
    Statement s = mDb->Prepare("SELECT id, title, content FROM messages WHERE user_id IS NULL OR user_id = ? ORDER BY "
                               "created_at DESC, id DESC "
                               "LIMIT 50");
    s.Bind(1, r.UserId);
    Json items = Json::array();
    while (s.Step()) {
        Json item = Json::object();
        item["MessageId"] = s.Int(0);
        item["Title"] = s.Text(1);
        item["Content"] = s.Text(2);
        items.push_back(std::move(item));
    }
    return Reply::Of(PositionalList(items, "MessageCount"));
}

Reply ApiServer::Deal(const ApiRequest& r)
{
    auto type = r.Form.Int("DealType");
    // A missing type is treated like an unknown one here, with ValueOutOfRange, where the other
    // calls answer a missing field with BadRequest.
    if (!type || (*type != 1 && *type != 2)) return Reply::Fail(SysCode::ValueOutOfRange);
    Json j = Reply::Success();
    j["ImgDeal"] = mConfig.EffectivePublicUrl() + (*type == 1 ? "/api_v2/app/agreement" : "/api_v2/app/privacy");
    return Reply::Of(std::move(j));
}

// A configured URL wins over the file in the asset folder, and with neither the key is still
// present, as null.
Reply ApiServer::Video(const ApiRequest&)
{
    Json j = Reply::Success();
    // Passing an error code picks the overload of is_regular_file that does not throw, so a folder
    // that is missing or cannot be read simply counts as no video.
    std::error_code ec;
    if (!mConfig.VideoUrl.empty())
        j["VideoUrl"] = mConfig.VideoUrl;
    else if (std::filesystem::is_regular_file(std::filesystem::path(mConfig.AssetDir()) / kVideoAsset, ec))
        j["VideoUrl"] = mConfig.EffectiveAssetUrl() + kVideoAsset;
    else
        j["VideoUrl"] = nullptr;
    return Reply::Of(std::move(j));
}

Reply ApiServer::GameList(const ApiRequest& r)
{
    auto lock = mDb->Lock();
    // The subquery counts the user's passed levels for each game and gives 0 for a game never
    // played, so such games stay in the list. Its result is column 6, read as GameProgress.
    // Parameters count from 1 and columns from 0.
    Statement s =
        mDb->Prepare("SELECT g.id, g.name, g.description, g.img, g.type, g.level_count, "
                     "(SELECT COUNT(*) FROM game_levels l WHERE l.user_id = ? AND l.game_id = g.id AND l.passed = 1) "
                     "FROM games g ORDER BY g.id");
    s.Bind(1, r.UserId);
    Json items = Json::array();
    while (s.Step()) {
        Json item = Json::object();
        item["GameId"] = s.Int(0);
        item["GameName"] = s.Text(1);
        item["GameDesc"] = s.Text(2);
        item["GameImg"] = AssetUrl(s.Text(3));
        item["GameProgress"] = s.Int(6);
        item["GameType"] = s.Int(4);
        items.push_back(std::move(item));
    }
    return Reply::Of(PositionalList(items, "GameCount"));
}

// The list is driven by the game's level_count and not by the stored results, so levels never
// played appear too, with score 0 and not passed. An unknown game counts as one with 0 levels and
// gives an empty list, not an error.
Reply ApiServer::GameDetail(const ApiRequest& r)
{
    auto gameId = r.Form.Int("GameId");
    if (!gameId) return Reply::Refuse(SysCode::BadRequest);
    auto lock = mDb->Lock();
    int64_t levels = mDb->QueryInt("SELECT level_count FROM games WHERE id = ?", *gameId).value_or(0);
    Json items = Json::array();
    for (int64_t level = 1; level <= levels; ++level) {
        Statement s =
            mDb->Prepare("SELECT score, passed FROM game_levels WHERE user_id = ? AND game_id = ? AND level_id = ?");
        s.BindAll(r.UserId, *gameId, level);
        Json item = Json::object();
        item["LevelId"] = level;
        // Remembered because columns may be read only when the step produced a row. One step is
        // enough, as a user has at most one row per game and level.
        bool found = s.Step();
        item["LevelScore"] = found ? s.Int(0) : 0;
        item["LevelPass"] = found && s.Int(1) != 0;
        items.push_back(std::move(item));
    }
    return Reply::Of(PositionalList(items, "LevelCount"));
}

// Stores the best result of a level and pays the bonus for a first pass. For example, 800 without
// a pass stores 800 and pays 0; a later 600 with a pass keeps 800, sets passed and pays 10;
// anything after that pays 0.
Reply ApiServer::GameRecordadd(const ApiRequest& r)
{
    auto gameId = r.Form.Int("GameId");
    auto levelId = r.Form.Int("LevelId");
    auto score = r.Form.Int("LevelScore");
    auto pass = r.Form.Int("LevelPass");
    if (!gameId || !levelId || !score || !pass) return Reply::Refuse(SysCode::BadRequest);
    int points = 0, progress = 0;
    SysCode failure = SysCode::None;
    mDb->Transaction([&] {
        int64_t levels = mDb->QueryInt("SELECT level_count FROM games WHERE id = ?", *gameId).value_or(0);
        // A game stored with no levels is answered the same way as one that does not exist.
        if (levels == 0) {
            failure = SysCode::GameMissing;
            return;
        }
        if (*levelId < 1 || *levelId > levels || *score < 0 || *score > 10000000) {
            failure = SysCode::ValueOutOfRange;
            return;
        }
        // Has to be read before the upsert: afterwards the row would already hold the new pass and
        // the bonus would never be paid.
        bool passedBefore =
            mDb->QueryInt("SELECT passed FROM game_levels WHERE user_id = ? AND game_id = ? AND level_id = ?", r.UserId,
                          *gameId, *levelId)
                .value_or(0) != 0;
        // Score and passed are raised independently and never lowered, so a worse replay cannot
        // take away an earlier result. The conflict clause depends on a unique key over user, game
        // and level. Any non-zero pass is stored as 1, which the count below compares with.
        mDb->Run(
            "INSERT INTO game_levels(user_id, game_id, level_id, score, passed) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT(user_id, game_id, level_id) DO UPDATE SET "
            "score = CASE WHEN excluded.score > game_levels.score THEN excluded.score ELSE game_levels.score END, "
            "passed = CASE WHEN excluded.passed > game_levels.passed THEN excluded.passed ELSE game_levels.passed END",
            r.UserId, *gameId, *levelId, *score, *pass != 0 ? 1 : 0);
        points = AddPoints(r.UserId, (*pass != 0 && !passedBefore) ? kGameLevelFirstPassPoints : 0);
        // Counted after the upsert, so a level passed by this very request is included.
        progress = static_cast<int>(
            mDb->QueryInt("SELECT COUNT(*) FROM game_levels WHERE user_id = ? AND game_id = ? AND passed = 1", r.UserId,
                          *gameId)
                .value_or(0));
    });
    if (failure != SysCode::None) return Reply::Fail(failure);
    Json j = Reply::Success();
    j["Score"] = points;
    j["GameProgress"] = progress;
    return Reply::Of(std::move(j));
}

} // namespace rp::server
