#!/bin/sh
# Draws the application's pictures and animations with ffmpeg's own generators. Run from
# assets/ when a picture should change; the results are committed.
set -e
ffmpeg -v error -y -f lavfi -i "gradients=s=480x320:c0=0x1b1b2f:c1=0x3a2e6b:x0=0:y0=0:x1=480:y1=320,drawbox=x=160:y=90:w=160:h=140:color=white@0.9:t=6,drawbox=x=190:y=250:w=100:h=10:color=white@0.8:t=fill" -frames:v 1 images/demo.png
# (drawbox cannot make transparent pixels opaque, so the arrow's alpha is computed directly.)
ffmpeg -v error -y -f lavfi -i "color=c=black:s=128x128,format=rgba,geq=r=255:g=255:b=255:a='255*(between(X\\,56\\,71)*between(Y\\,40\\,103)+between(X\\,36\\,91)*between(Y\\,100\\,107))'" -frames:v 1 images/up.png
ffmpeg -v error -y -f lavfi -i "color=c=black:s=96x96:d=1.2:r=15,drawbox=x='mod(t*80,96)':y=40:w=16:h=16:color=white:t=fill" -loop 0 gifs/run.gif
ffmpeg -v error -y -f lavfi -i "color=c=black:s=96x96:d=1.2:r=15,drawbox=x=44:y='80-mod(t*60,70)':w=8:h=16:color=white:t=fill" -loop 0 gifs/upload.gif
