ardour {
	["type"]    = "dsp",
	name        = "Tessaly Probe Source",
	category    = "Utility",
	license     = "MIT",
	author      = "Tessaly tests",
	description = [[A fixed stereo test signal: two tones and noise from a fixed seed.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local position = 0
local seed = 12345

function dsp_run (ins, outs, n_samples)
	local left = outs[1]:array ()
	local right = outs[2]:array ()
	for i = 1, n_samples do
		seed = (seed * 1103515245 + 12345) % 2147483648
		local noise = seed / 2147483648 - 0.5
		local t = position / 48000
		left[i] = 0.25 * math.sin (2 * math.pi * 440 * t) + 0.2 * noise
		right[i] = 0.25 * math.sin (2 * math.pi * 660 * t) - 0.2 * noise
		position = position + 1
	end
end
