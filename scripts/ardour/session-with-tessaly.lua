-- Run by ardour-lua: a new session (Dummy engine) with one stereo track carrying the plug-in,
-- saved, so that Ardour's own window can open it and show the plug-in in its mixer.
--   arguments: session folder, session name
local folder, name = arg[1], arg[2]
ARDOUR.config ():set_hide_dummy_backend (false)
assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
assert (create_session (folder, name, 48000), "no session")
local track = Session:new_audio_track (2, 2, nil, 1, "Tessaly", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (Session, "Tessaly", ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "the plug-in is not found")
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "the plug-in was not inserted")
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("DONE")
