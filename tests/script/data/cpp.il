<?xml version="1.0"?>
<program>
  <const pos="1:9">
    <ident text="Max" pos="1:12"/>
    <expr pos="1:13" pos1="1:15">
      <number text="10" pos="1:15"/>
    </expr>
  </const>
  <var pos="2:1">
    <type text="int" pos="2:4"/>
    <ident text="i" pos="2:6"/>
    <ident text="a" pos="2:9"/>
    <array pos="2:9">
      <dim pos="2:10">
        <expr pos="2:10" pos1="2:11">
          <number text="3" pos="2:11"/>
        </expr>
      </dim>
      <dim pos="2:13">
        <expr pos="2:13" pos1="2:14">
          <number text="2" pos="2:14"/>
        </expr>
      </dim>
    </array>
    <init pos="2:16">
      <expr pos="2:18" pos1="2:19">
        <number text="0" pos="2:19"/>
      </expr>
    </init>
  </var>
  <function pos="3:1">
    <type text="void" pos="3:5"/>
    <name text="Show" pos="3:10"/>
    <parameters pos="3:10">
      <var pos="3:11">
        <type text="string" pos="3:17"/>
        <varparam text="&#38;" pos="3:19"/>
        <ident text="s" pos="3:20"/>
      </var>
      <var pos="3:22">
        <type text="int" pos="3:25"/>
        <ident text="x" pos="3:27"/>
        <init pos="3:28">
          <expr pos="3:30" pos1="3:31">
            <number text="1" pos="3:31"/>
          </expr>
        </init>
      </var>
    </parameters>
    <compoundstmt pos="3:33">
      <assignstmt pos="3:35">
        <dsgn pos="3:35">
          <node text="s" pos="3:36"/>
        </dsgn>
        <expr pos="3:39" pos1="3:54">
          <dsgn pos="3:39">
            <node text="s" pos="3:40"/>
          </dsgn>
          <op text="+" pos="3:42"/>
          <dsgn pos="3:43">
            <node text="IntToStr" pos="3:51"/>
            <expr pos="3:52" pos1="3:53">
              <dsgn pos="3:52">
                <node text="x" pos="3:53"/>
              </dsgn>
            </expr>
          </dsgn>
        </expr>
      </assignstmt>
    </compoundstmt>
  </function>
  <compoundstmt pos="4:1">
    <cppforstmt pos="5:3">
      <compoundstmt pos="5:8">
        <assignstmt pos="5:8">
          <dsgn pos="5:8">
            <node text="i" pos="5:9"/>
          </dsgn>
          <expr pos="5:12" pos1="5:13">
            <number text="0" pos="5:13"/>
          </expr>
        </assignstmt>
        <assignstmt pos="5:15">
          <dsgn pos="5:15">
            <node text="n" pos="5:16"/>
          </dsgn>
          <expr pos="5:19" pos1="5:20">
            <number text="1" pos="5:20"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <expr pos="5:22" pos1="5:29">
        <dsgn pos="5:22">
          <node text="i" pos="5:23"/>
        </dsgn>
        <op text="&#60;" pos="5:25"/>
        <dsgn pos="5:26">
          <node text="Max" pos="5:29"/>
        </dsgn>
      </expr>
      <compoundstmt pos="5:31">
        <callstmt pos="5:31">
          <dsgn pos="5:31">
            <node text="i" pos="5:32"/>
          </dsgn>
          <modificator text="+" pos="5:34"/>
        </callstmt>
      </compoundstmt>
      <compoundstmt pos="5:36">
        <ifstmt pos="5:38">
          <expr pos="5:42" pos1="5:60">
            <op text="not" pos="5:43"/>
            <op text="(" pos="5:44"/>
            <expr pos="5:44" pos1="5:54">
              <dsgn pos="5:44">
                <node text="i" pos="5:45"/>
              </dsgn>
              <op text="mod" pos="5:47"/>
              <number text="2" pos="5:49"/>
              <op text="=" pos="5:52"/>
              <number text="0" pos="5:54"/>
            </expr>
            <op text=")" pos="5:55"/>
            <op text="and" pos="5:58"/>
            <dsgn pos="5:59">
              <node text="a" pos="5:60"/>
            </dsgn>
          </expr>
          <thenstmt pos="5:62">
            <assignstmt pos="5:62">
              <dsgn pos="5:62">
                <node text="n" pos="5:63"/>
              </dsgn>
              <modificator text="+" pos="5:65"/>
              <expr pos="5:67" pos1="5:75">
                <dsgn pos="5:67">
                  <node text="Twice" pos="5:72"/>
                  <expr pos="5:73" pos1="5:74">
                    <dsgn pos="5:73">
                      <node text="i" pos="5:74"/>
                    </dsgn>
                  </expr>
                </dsgn>
              </expr>
            </assignstmt>
          </thenstmt>
          <elsestmt pos="5:82">
            <continue pos="5:82"/>
          </elsestmt>
        </ifstmt>
      </compoundstmt>
    </cppforstmt>
    <casestmt pos="6:3">
      <expr pos="6:11" pos1="6:12">
        <dsgn pos="6:11">
          <node text="n" pos="6:12"/>
        </dsgn>
      </expr>
      <caseselector pos="6:16">
        <set pos="6:21">
          <expr pos="6:21" pos1="6:22">
            <number text="1" pos="6:22"/>
          </expr>
        </set>
        <callstmt pos="6:24">
          <dsgn pos="6:24">
            <node text="Show" pos="6:28"/>
            <expr pos="6:29" pos1="6:36">
              <dsgn pos="6:29">
                <node text="a" pos="6:30"/>
                <node text="[" pos="6:31"/>
                <expr pos="6:31" pos1="6:32">
                  <number text="1" pos="6:32"/>
                </expr>
                <expr pos="6:34" pos1="6:35">
                  <number text="0" pos="6:35"/>
                </expr>
              </dsgn>
            </expr>
            <expr pos="6:38" pos1="6:39">
              <dsgn pos="6:38">
                <node text="n" pos="6:39"/>
              </dsgn>
            </expr>
          </dsgn>
        </callstmt>
      </caseselector>
      <assignstmt pos="6:51">
        <dsgn pos="6:51">
          <node text="n" pos="6:52"/>
        </dsgn>
        <expr pos="6:55" pos1="6:57">
          <op text="unminus" pos="6:56"/>
          <dsgn pos="6:56">
            <node text="n" pos="6:57"/>
          </dsgn>
        </expr>
      </assignstmt>
    </casestmt>
    <repeatstmt pos="7:3">
      <assignstmt pos="7:6">
        <dsgn pos="7:6">
          <node text="n" pos="7:7"/>
        </dsgn>
        <expr pos="7:10" pos1="7:15">
          <dsgn pos="7:10">
            <node text="n" pos="7:11"/>
          </dsgn>
          <op text="/" pos="7:13"/>
          <number text="2" pos="7:15"/>
        </expr>
      </assignstmt>
      <expr pos="7:24" pos1="7:30">
        <dsgn pos="7:24">
          <node text="n" pos="7:25"/>
        </dsgn>
        <op text="&#60;&#62;" pos="7:28"/>
        <number text="0" pos="7:30"/>
      </expr>
      <inverse text="" pos="7:30"/>
    </repeatstmt>
    <trystmt pos="8:3">
      <compoundstmt pos="8:7">
        <assignstmt pos="8:9">
          <dsgn pos="8:9">
            <node text="Memo1" pos="8:14"/>
            <node text="Text" pos="8:19"/>
          </dsgn>
          <expr pos="8:22" pos1="8:31">
            <string text="'a&#10;A'" pos="8:31"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <finallystmt pos="8:43">
        <compoundstmt pos="8:43">
          <return pos="8:45"/>
        </compoundstmt>
      </finallystmt>
    </trystmt>
    <delete pos="9:3">
      <dsgn pos="9:10">
        <node text="x" pos="9:11"/>
      </dsgn>
    </delete>
    <assignstmt pos="9:13">
      <dsgn pos="9:13">
        <node text="y" pos="9:14"/>
      </dsgn>
      <expr pos="9:17" pos1="9:28">
        <new pos="9:17">
          <dsgn pos="9:21">
            <node text="TFoo" pos="9:25"/>
            <expr pos="9:26" pos1="9:27">
              <number text="1" pos="9:27"/>
            </expr>
          </dsgn>
        </new>
      </expr>
    </assignstmt>
    <assignstmt pos="10:3">
      <dsgn pos="10:3">
        <node text="If" pos="10:5"/>
      </dsgn>
      <expr pos="10:8" pos1="10:12">
        <number text="$1F" pos="10:12"/>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types>
    <int type="integer"/>
    <long type="integer"/>
    <void type="integer"/>
    <bool type="boolean"/>
    <float type="extended"/>
  </types>
</program>
