-- Run by ardour-lua: a session with the plug-in on a stereo track, a region bounced twice through
-- it, the session saved, closed and reopened, and the region bounced again.
--   arguments: session folder, session name
-- Prints "FILE <bounce> <channel> <path>" for the input and every bounce, and
-- "PARAM <when> <name> <value>" for the plug-in parameters it set, before saving and after reopening.
local folder, name = arg[1], arg[2]
local rate = 48000
local length = rate * 3
local position = rate

ARDOUR.config ():set_hide_dummy_backend (false)
assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
assert (create_session (folder, name, rate), "no session")
Session:cfg ():set_native_file_data_format (ARDOUR.SampleFormat.Float)
Session:cfg ():set_native_file_header_format (ARDOUR.HeaderFormat.WAVE)

local function files (region, tag)
	for c = 0, region:to_audioregion ():n_channels () - 1 do
		print ("FILE " .. tag .. " " .. c .. " " .. region:source (c):to_filesource ():path ())
	end
end

-- The input: a fixed signal rendered once from a track that generates it.
local source = Session:new_audio_track (2, 2, nil, 1, "Source", ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true, false):front ()
local generator = ARDOUR.LuaAPI.new_luaproc (Session, "Tessaly Probe Source")
assert (not generator:isnil (), "no generator")
source:add_processor_by_index (generator, 0, nil, true)
local input = source:bounce_range (0, length, ARDOUR.InterThreadInfo (), source:main_outs (), false, "input")
assert (not input:isnil (), "no input region")
files (input, "input")

-- The plug-in on a stereo track that plays the input region.
local track = Session:new_audio_track (2, 2, nil, 1, "Tessaly", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (Session, "Tessaly", ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "the plug-in is not found")
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "the plug-in was not inserted")
track:playlist ():add_region (input, Temporal.timepos_t (position), 1, false)

-- Gains, and settings of the hearing correction's design: a design that a restored state asks for
-- must be in force from the first block after reopening.
local settings = { Output = 0.45, Drive = 0.1, ["Ch Link"] = 0.7, ["HC Blend"] = 0.9, ["Smooth"] = 0.5, ["Input Leveling Enabled"] = 1, ["Safety Enabled"] = 1 }
local function parameters (insert, when, set)
	local p = insert:to_insert ():plugin (0)
	for i = 0, p:parameter_count () - 1 do
		local label = p:parameter_label (i)
		if settings[label] ~= nil then
			if set then
				ARDOUR.LuaAPI.set_processor_param (insert, i, settings[label])
			end
			print ("PARAM " .. when .. " " .. label:gsub (" ", "_") .. " " .. string.format ("%.9g", ARDOUR.LuaAPI.get_processor_param (insert, i, true)))
		end
	end
end
parameters (plugin, "saved", true)

local function bounce (t, tag)
	local region = t:bounce_range (position, position + length, ARDOUR.InterThreadInfo (), t:main_outs (), false, tag)
	assert (not region:isnil (), "no bounce " .. tag)
	files (region, tag)
end
bounce (track, "first")
bounce (track, "second")

Session:save_state ("", false, false, false, false, false)
close_session ()

assert (load_session (folder, name), "the session did not reopen")
local reopened = Session:route_by_name ("Tessaly"):to_track ()
assert (not reopened:isnil (), "no track after reopening")
parameters (reopened:nth_plugin (0), "reopened", false)
bounce (reopened, "reopened")
print ("DONE")
