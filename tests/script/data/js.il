<?xml version="1.0"?>
<program>
  <compoundstmt pos="1:1">
    <var pos="1:5">
      <ident text="i" pos="1:6"/>
    </var>
    <var pos="1:8">
      <ident text="a" pos="1:9"/>
      <array pos="1:9">
        <dim pos="1:10">
          <expr pos="1:10" pos1="1:11">
            <number text="3" pos="1:11"/>
          </expr>
        </dim>
      </array>
      <init pos="1:13">
        <expr pos="1:15" pos1="1:16">
          <number text="0" pos="1:16"/>
        </expr>
      </init>
    </var>
    <function pos="2:1">
      <name text="Show" pos="2:14"/>
      <parameters pos="2:14">
        <var pos="2:15">
          <varparam text="&#38;" pos="2:16"/>
          <ident text="s" pos="2:17"/>
        </var>
        <var pos="2:19">
          <ident text="x" pos="2:20"/>
        </var>
      </parameters>
      <compoundstmt pos="2:24">
        <assignstmt pos="2:24">
          <dsgn pos="2:24">
            <node text="s" pos="2:25"/>
          </dsgn>
          <expr pos="2:28" pos1="2:43">
            <dsgn pos="2:28">
              <node text="s" pos="2:29"/>
            </dsgn>
            <op text="+" pos="2:31"/>
            <dsgn pos="2:32">
              <node text="IntToStr" pos="2:40"/>
              <expr pos="2:41" pos1="2:42">
                <dsgn pos="2:41">
                  <node text="x" pos="2:42"/>
                </dsgn>
              </expr>
            </dsgn>
          </expr>
        </assignstmt>
      </compoundstmt>
    </function>
    <cppforstmt pos="3:1">
      <assignstmt pos="3:6">
        <dsgn pos="3:6">
          <node text="i" pos="3:7"/>
        </dsgn>
        <expr pos="3:10" pos1="3:11">
          <number text="0" pos="3:11"/>
        </expr>
      </assignstmt>
      <expr pos="3:13" pos1="3:20">
        <dsgn pos="3:13">
          <node text="i" pos="3:14"/>
        </dsgn>
        <op text="&#60;" pos="3:16"/>
        <dsgn pos="3:17">
          <node text="Max" pos="3:20"/>
        </dsgn>
      </expr>
      <callstmt pos="3:22">
        <dsgn pos="3:22">
          <node text="i" pos="3:23"/>
        </dsgn>
        <modificator text="+" pos="3:25"/>
      </callstmt>
      <compoundstmt pos="3:29">
        <ifstmt pos="3:29">
          <expr pos="3:33" pos1="3:46">
            <op text="not" pos="3:34"/>
            <op text="(" pos="3:35"/>
            <expr pos="3:35" pos1="3:45">
              <dsgn pos="3:35">
                <node text="i" pos="3:36"/>
              </dsgn>
              <op text="mod" pos="3:38"/>
              <number text="2" pos="3:40"/>
              <op text="=" pos="3:43"/>
              <number text="0" pos="3:45"/>
            </expr>
            <op text=")" pos="3:46"/>
          </expr>
          <thenstmt pos="3:48">
            <assignstmt pos="3:48">
              <dsgn pos="3:48">
                <node text="n" pos="3:49"/>
              </dsgn>
              <modificator text="+" pos="3:51"/>
              <expr pos="3:53" pos1="3:61">
                <dsgn pos="3:53">
                  <node text="Twice" pos="3:58"/>
                  <expr pos="3:59" pos1="3:60">
                    <dsgn pos="3:59">
                      <node text="i" pos="3:60"/>
                    </dsgn>
                  </expr>
                </dsgn>
              </expr>
            </assignstmt>
          </thenstmt>
          <elsestmt pos="3:68">
            <continue pos="3:68"/>
          </elsestmt>
        </ifstmt>
      </compoundstmt>
    </cppforstmt>
    <casestmt pos="4:1">
      <expr pos="4:9" pos1="4:10">
        <dsgn pos="4:9">
          <node text="n" pos="4:10"/>
        </dsgn>
      </expr>
      <caseselector pos="4:14">
        <set pos="4:19">
          <expr pos="4:19" pos1="4:20">
            <number text="1" pos="4:20"/>
          </expr>
        </set>
        <callstmt pos="4:22">
          <dsgn pos="4:22">
            <node text="Show" pos="4:26"/>
            <expr pos="4:27" pos1="4:31">
              <dsgn pos="4:27">
                <node text="a" pos="4:28"/>
                <node text="[" pos="4:29"/>
                <expr pos="4:29" pos1="4:30">
                  <number text="1" pos="4:30"/>
                </expr>
              </dsgn>
            </expr>
            <expr pos="4:33" pos1="4:34">
              <dsgn pos="4:33">
                <node text="n" pos="4:34"/>
              </dsgn>
            </expr>
          </dsgn>
        </callstmt>
      </caseselector>
      <assignstmt pos="4:46">
        <dsgn pos="4:46">
          <node text="n" pos="4:47"/>
        </dsgn>
        <expr pos="4:50" pos1="4:52">
          <op text="unminus" pos="4:51"/>
          <dsgn pos="4:51">
            <node text="n" pos="4:52"/>
          </dsgn>
        </expr>
      </assignstmt>
    </casestmt>
    <repeatstmt pos="5:1">
      <assignstmt pos="5:4">
        <dsgn pos="5:4">
          <node text="n" pos="5:5"/>
        </dsgn>
        <expr pos="5:8" pos1="5:13">
          <dsgn pos="5:8">
            <node text="n" pos="5:9"/>
          </dsgn>
          <op text="/" pos="5:11"/>
          <number text="2" pos="5:13"/>
        </expr>
      </assignstmt>
      <expr pos="5:22" pos1="5:28">
        <dsgn pos="5:22">
          <node text="n" pos="5:23"/>
        </dsgn>
        <op text="&#60;&#62;" pos="5:26"/>
        <number text="0" pos="5:28"/>
      </expr>
      <inverse text="" pos="5:28"/>
    </repeatstmt>
    <trystmt pos="6:1">
      <compoundstmt pos="6:7">
        <assignstmt pos="6:7">
          <dsgn pos="6:7">
            <node text="Memo1" pos="6:12"/>
            <node text="Text" pos="6:17"/>
          </dsgn>
          <expr pos="6:20" pos1="6:25">
            <string text="'a&#10;'" pos="6:25"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <exceptstmt pos="6:36">
        <compoundstmt pos="6:38">
          <assignstmt pos="6:38">
            <dsgn pos="6:38">
              <node text="n" pos="6:39"/>
            </dsgn>
            <expr pos="6:42" pos1="6:43">
              <number text="0" pos="6:43"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </exceptstmt>
    </trystmt>
    <with pos="7:1">
      <dsgn pos="7:7">
        <node text="Memo1" pos="7:12"/>
      </dsgn>
      <assignstmt pos="7:14">
        <dsgn pos="7:14">
          <node text="Text" pos="7:18"/>
        </dsgn>
        <expr pos="7:21" pos1="7:22">
          <number text="1" pos="7:22"/>
        </expr>
      </assignstmt>
    </with>
    <ifstmt pos="8:1">
      <expr pos="8:5" pos1="8:6">
        <dsgn pos="8:5">
          <node text="a" pos="8:6"/>
        </dsgn>
      </expr>
      <thenstmt pos="8:8">
        <callstmt pos="8:8">
          <dsgn pos="8:8">
            <node text="b" pos="8:9"/>
          </dsgn>
        </callstmt>
      </thenstmt>
    </ifstmt>
  </compoundstmt>
  <types/>
</program>
