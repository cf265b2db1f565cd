// The panel's clicks turned into the studio core's plans: keys handed to
// the window, file actions to journal, questions asked and words said.
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "host/convert/output_file.h"
#include "host/convert/palette.h"
#include "host/studio/previews.h"
#include "host/window/studio_panel_impl.h"

namespace host {

namespace fs = std::filesystem;

StudioPanel::Impl::Impl() { std::snprintf(palette_name, sizeof palette_name, "%s", studio::kDefaultPaletteName); }

// An empty script queues nothing, so a plan without keys can be passed in as it is. The last field
// of the request, the count for undo and redo, stays 0 here.
void StudioPanel::Impl::keys(const std::string& script) {
    if (!script.empty()) requests.push_back({PanelRequest::Kind::Keys, script, 0});
}

// A refusal is said and ends it. Otherwise the keys are queued, `also` runs and the note is said,
// in that order, at once or after a yes when the plan has a question. The plan and `also` are
// captured by copy, since the answer can come after this call has returned.
void StudioPanel::Impl::carry_out(const studio::Plan& plan, const std::function<void()>& also) {
    if (plan.refusal) return say(plan.refusal->text);
    auto go = [this, plan, also] {
        keys(plan.keys);
        if (also) also();
        if (!plan.note.empty()) say(plan.note);
    };
    if (plan.question.empty()) return go();
    ask(plan.question, go);
}

// Only stores the question and its two answers, and returns at once. There is room for one
// question: another ask would overwrite it, and land_drops lands nothing while one is open.
void StudioPanel::Impl::ask(const std::string& q, std::function<void()> yes, std::function<void()> no) {
    question = q;
    on_yes_do = std::move(yes);
    on_no_do = std::move(no);
}

bool StudioPanel::Impl::exists(const std::string& name) const { return !studio::name_on_disk(".", name).empty(); }

// Either says the refusal or queues the action, never both.
void StudioPanel::Impl::file_action(const studio::Outcome& why, const desk::Input& action) {
    if (why) return say(why->text);
    PanelRequest r;
    r.kind = PanelRequest::Kind::File;
    r.file = action;
    requests.push_back(r);
}

// Plans the operation twice: first to learn whether to refuse or to ask, then in `go`, right
// before the action is queued. The names are captured by copy so that the second plan can be made
// after this call is over.
void StudioPanel::Impl::file_op(studio::FileOp op, const std::string& name, const std::string& to) {
    studio::FilePlan plan = studio::file_plan(op, ".", name, to, state);
    if (plan.refusal) return say(plan.refusal->text);
    auto go = [this, op, name, to] {
        // Checked again: the disk may have changed while the question was open.
        studio::FilePlan now = studio::file_plan(op, ".", name, to, state);
        file_action(now.refusal, now.action);
        if (!now.refusal) say(now.done);
    };
    if (plan.question.empty()) return go();
    ask(plan.question, go, [this, declined = plan.declined] { say(declined); });
}

// A refusal goes into the drop's report and is not said at once, so that a drop of several files
// ends in one message.
void StudioPanel::Impl::bring(Drop& drop, const std::string& path) {
    desk::Input action;
    if (studio::Outcome why = studio::drop_action(".", path, true, action)) return drop.report.disk(why->text, false);
    studio::Arrival arrival = studio::arrival_of(".", fs::path(path).filename().string());
    // The desk says what it did once it has carried the file action out.
    auto take = [action](Drop& d) {
        d.files.push_back(action);
        d.report.awaiting();
    };
    if (arrival.question.empty()) return take(drop);
    // Answered while this drop is still the first: no later one lands before it is done.
    ask(
        arrival.question, [this, take] { take(drops.front()); },
        [this, declined = arrival.declined] { drops.front().report.disk(declined, false); });
}

// A drop that is not ready gets its answer in the report and no keys. Otherwise the plan is made
// from the picture and cursor as they are now.
void StudioPanel::Impl::paint_dropped(Drop& drop, const std::string& path) {
    std::string name = fs::path(path).filename().string();
    if (!drop.ready) return drop.report.painting(studio::paint_busy(name));
    studio::Plan plan = studio::paint_plan(name, studio::read_picture_file(path, file_colours()), picture, cursor);
    if (plan.refusal) return drop.report.painting(plan.refusal->text);
    keys(plan.keys);
    drop.report.painting(plan.note);
}

void StudioPanel::Impl::land(Drop& drop, const std::string& path) {
    std::string name = fs::path(path).filename().string();
    std::error_code error;
    std::uintmax_t size = fs::file_size(path, error);
    // A file whose size is not known is tried all the same, and says why it cannot be read.
    switch (studio::landing_of(name, error ? 0 : size, drop.painted)) {
        // Marked before the painting is tried, so a paint that is refused still counts when
        // landing_of judges the drop's next file.
        case studio::Landing::Paint: drop.painted = true; return paint_dropped(drop, path);
        case studio::Landing::NotPainted: return drop.report.painting(studio::not_painted(name));
        case studio::Landing::Disk: return bring(drop, path);
    }
}

// Lands the drops in order, one path per turn, and keeps its place in `drops` when it has to stop.
// If the first of two files raises a question, the loop ends with one path left, and a later call
// lands it once the question is gone.
void StudioPanel::Impl::land_drops() {
    while (!drops.empty() && question.empty()) {
        Drop& drop = drops.front();
        if (!drop.paths.empty()) {
            std::string path = drop.paths.front();
            // Taken off before it lands: landing may open a question, and the next call would
            // otherwise land the same path again.
            drop.paths.pop_front();
            land(drop, path);
            continue;
        }
        // More paths may still come for this drop, so it stays first and holds back the ones
        // behind it.
        if (!drop.complete) return;
        // Without file actions the report is final and is said here, unless it is empty. With them
        // it travels in the request, because their results are still awaited.
        if (drop.files.empty()) {
            if (std::string said = drop.report.text(); !said.empty()) say(said);
        } else {
            PanelRequest r;
            r.kind = PanelRequest::Kind::Drop;
            r.files = std::move(drop.files);
            r.report = std::move(drop.report);
            requests.push_back(std::move(r));
        }
        drops.pop_front();
    }
}

void StudioPanel::Impl::write_export(const studio::ExportPlan& plan) {
    if (plan.refusal) return say(plan.refusal->text);
    studio::ExportFiles files = studio::export_files(".", plan.names);
    auto write = [this, files, plan] {
        // The last argument lets files be replaced. It is true only when there was a question, and
        // then this runs only after a yes.
        studio::Outcome failure = studio::write_exports(".", files, plan.contents, !files.question.empty());
        say(failure ? failure->text : plan.said);
    };
    if (files.question.empty()) write();
    else ask(files.question, write);
}

void StudioPanel::Impl::load_palette() {
    std::vector<uint8_t> bytes;
    std::string why;
    bool read = convert::read_whole(palette_name, convert::kMostPaletteBytes, bytes, why);
    studio::PaletteLoad plan = studio::palette_load(palette_name, bytes, registers);
    // A name of another kind is refused as such, read or not.
    if (plan.refusal && (read || plan.refusal->kind == studio::Problem::WrongKind)) return say(plan.refusal->text);
    if (!read) return say(std::string(palette_name) + ": " + why);
    keys(plan.keys);
    say(plan.said);
}

void StudioPanel::Impl::save_palette() {
    studio::PaletteSave plan = studio::palette_save(palette_name, registers);
    if (plan.refusal) return say(plan.refusal->text);
    // Copied, because the buffer may hold another name by the time the question is answered.
    std::string name = palette_name;
    auto write = [this, name, plan](bool replace) {
        studio::Outcome failure = studio::write_new_file(".", name, plan.bytes, replace);
        say(failure ? failure->text : plan.said);
    };
    if (exists(name)) ask("Replace " + name + " on the disk?", [write] { write(true); });
    else write(false);
}

void StudioPanel::Impl::use_sprite_palette(const studio::SpritePalette& palette) {
    sprite_palette = palette;
    // The shelf's PNGs are matched against the new colours in the next frames.
    if (shelf.set_colours(file_colours())) shelf_stale = true;
    dirty = true;
}

void StudioPanel::Impl::recall_sprite_palette() {
    std::string why;
    // The palette is put to use even when `why` has something to tell; the words come after it.
    use_sprite_palette(studio::remembered_sprite_palette(".", why));
    if (!why.empty()) say(why);
}

void StudioPanel::Impl::choose_sprite_palette(const std::string& name) {
    studio::SpritePaletteChoice choice = studio::choose_sprite_palette(".", name);
    if (choice.refusal) return say(choice.refusal->text);
    use_sprite_palette(choice.palette);
    say(choice.said);
}

// Negative moves go back and positive ones forward: -3 queues one Undo request with a count of 3.
// Zero queues nothing.
void StudioPanel::Impl::go_to_step(std::size_t step) {
    long moves = history.moves_to(step);
    if (moves < 0) requests.push_back({PanelRequest::Kind::Undo, {}, static_cast<int>(-moves)});
    if (moves > 0) requests.push_back({PanelRequest::Kind::Redo, {}, static_cast<int>(moves)});
}

void StudioPanel::Impl::show_picture_name() {
    studio::SaveAsName shown = studio::save_as_name(state.name());
    std::snprintf(save_name, sizeof save_name, "%s", shown.name.c_str());
    // When no entry matches the format, save_format keeps the value it had.
    for (std::size_t k = 0; k < std::size(kSaveAsFormats); ++k)
        if (kSaveAsFormats[k] == shown.format) save_format = static_cast<int>(k);
    save_name_of_files = state.names_given();
    dirty = true;
}

void StudioPanel::Impl::refresh_shelf() {
    if (shelf.refresh(".", studio::kShelfFrameBudget)) dirty = true;
    shelf_stale = shelf.pending();  // the files left unread are read in the next frames
}

// Ticked files replace the sequence found from the picture's name; the two are not mixed.
std::vector<std::string> StudioPanel::Impl::sequence() const {
    if (!ticked.empty()) return ticked;
    return studio::sequence_of(shelf, state.name());
}

// The registers and colours go in as raw bytes, three for each colour, so the key is fit for
// comparing and not for showing. The undo position counts only while the history is open: position
// 4 among 9 steps adds "4/9".
std::string StudioPanel::Impl::layout_key() const {
    std::string key = state.label();
    key.append(registers.begin(), registers.end());
    key += "|" + sprite_palette.name + (settings.game_colours ? "|game" : "");
    for (const platform::Rgb& c : sprite_palette.colours)
        key.append({static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)});
    if (history_open) key += std::to_string(history.current()) + "/" + std::to_string(history.steps().size());
    for (const auto& item : shelf.items()) key += "|" + item.name;
    return key;
}

}  // namespace host
