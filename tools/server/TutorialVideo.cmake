# Makes the tutorial video the reference server serves: the written notation of a demo song with
# a playhead moving over its first two bars and a click track at the song's tempo, accent on each
# bar's first beat. Run as: cmake -DSCORE=... -DNOTATION=... -DOUT=... -DFFMPEG=... -P TutorialVideo.cmake

file(READ ${SCORE} score)
string(JSON bpm GET "${score}" BPM)
string(JSON offset GET "${score}" StartOffset)
string(JSON beats GET "${score}" TimeSignature Numerator)
math(EXPR bpm_int "${bpm}")

# Seconds of a beat and of a bar, as ffmpeg expressions.
set(beat "(60/${bpm})")
set(bar "(${beats}*60/${bpm})")
set(seconds 8)
# The notation's first two bars, cropped and scaled into a 640 x 360 frame: the playhead crosses
# them from the first note on, once every two bars.
set(crop "crop=1100:190:0:25,scale=640:-2,pad=640:360:0:120:color=0x1b2340")
set(playhead "x='14+mod(max(0,t-${offset}),2*${bar})*600/(2*${bar})':y=112:eval=frame")
set(click "aevalsrc='0.5*sin(2*PI*if(lt(mod(max(0,t-${offset}),${bar}),${beat}),1600,1000)*t)*exp(-40*mod(max(0,t-${offset}),${beat}))*gte(t,${offset})':s=44100:d=${seconds}")

set(title "")
execute_process(COMMAND fc-match -f "%{file}" "WenQuanYi Micro Hei" OUTPUT_VARIABLE font RESULT_VARIABLE font_rc)
if(font_rc EQUAL 0 AND EXISTS "${font}")
  set(title ",drawtext=fontfile=${font}:text='跟着节拍器，一起打一打（${bpm_int} 拍每分）':fontcolor=white:fontsize=28:x=(w-tw)/2:y=48")
endif()

execute_process(
  COMMAND ${FFMPEG} -y -loglevel error
    -loop 1 -framerate 25 -i ${NOTATION}
    -f lavfi -i "color=c=0xffb020:s=6x120:r=25"
    -f lavfi -i "${click}"
    -filter_complex "[0:v]${crop}[bg];[bg][1:v]overlay=${playhead}[v0];[v0]format=yuv420p${title}[v]"
    -map "[v]" -map 2:a -t ${seconds}
    -c:v libx264 -preset veryfast -crf 30 -c:a aac -b:a 64k -movflags +faststart
    ${OUT}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ffmpeg could not make ${OUT}")
endif()
