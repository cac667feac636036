<?xml version="1.0"?>
<program>
  <const pos="2:7">
    <ident text="Max" pos="2:10"/>
    <expr pos="2:13" pos1="2:15">
      <number text="10" pos="2:15"/>
    </expr>
  </const>
  <var pos="3:5">
    <ident text="i" pos="3:6"/>
    <ident text="n" pos="3:9"/>
    <type text="Integer" pos="3:18"/>
  </var>
  <var pos="3:20">
    <ident text="a" pos="3:21"/>
    <array pos="3:23">
      <dim pos="3:29">
        <expr pos="3:29" pos1="3:30">
          <number text="1" pos="3:30"/>
        </expr>
        <expr pos="3:32" pos1="3:33">
          <number text="3" pos="3:33"/>
        </expr>
      </dim>
    </array>
    <type text="String" pos="3:44"/>
  </var>
  <procedure pos="4:1">
    <name text="Show" pos="4:15"/>
    <parameters pos="4:15">
      <varparams pos="4:16"/>
      <var pos="4:20">
        <ident text="s" pos="4:21"/>
        <type text="String" pos="4:29"/>
      </var>
      <var pos="4:31">
        <ident text="x" pos="4:32"/>
        <type text="Integer" pos="4:41"/>
      </var>
    </parameters>
    <compoundstmt pos="5:1">
      <assignstmt pos="6:3">
        <dsgn pos="6:3">
          <node text="s" pos="6:4"/>
        </dsgn>
        <expr pos="6:8" pos1="6:23">
          <dsgn pos="6:8">
            <node text="s" pos="6:9"/>
          </dsgn>
          <op text="+" pos="6:11"/>
          <dsgn pos="6:12">
            <node text="IntToStr" pos="6:20"/>
            <expr pos="6:21" pos1="6:22">
              <dsgn pos="6:21">
                <node text="x" pos="6:22"/>
              </dsgn>
            </expr>
          </dsgn>
        </expr>
      </assignstmt>
    </compoundstmt>
  </procedure>
  <function pos="8:1">
    <name text="Twice" pos="8:15"/>
    <parameters pos="8:15">
      <var pos="8:16">
        <ident text="x" pos="8:17"/>
        <type text="Integer" pos="8:26"/>
      </var>
    </parameters>
    <type text="Integer" pos="8:36"/>
    <compoundstmt pos="9:1">
      <assignstmt pos="10:3">
        <dsgn pos="10:3">
          <node text="Result" pos="10:9"/>
        </dsgn>
        <expr pos="10:13" pos1="10:18">
          <dsgn pos="10:13">
            <node text="x" pos="10:14"/>
          </dsgn>
          <op text="*" pos="10:16"/>
          <number text="2" pos="10:18"/>
        </expr>
      </assignstmt>
    </compoundstmt>
  </function>
  <compoundstmt pos="12:1">
    <forstmt pos="13:3">
      <ident text="i" pos="13:8"/>
      <expr pos="13:12" pos1="13:13">
        <number text="1" pos="13:13"/>
      </expr>
      <expr pos="13:17" pos1="13:20">
        <dsgn pos="13:17">
          <node text="Max" pos="13:20"/>
        </dsgn>
      </expr>
      <ifstmt pos="14:5">
        <expr pos="14:8" pos1="14:25">
          <op text="not" pos="14:11"/>
          <op text="(" pos="14:13"/>
          <expr pos="14:13" pos1="14:24">
            <dsgn pos="14:13">
              <node text="i" pos="14:14"/>
            </dsgn>
            <op text="mod" pos="14:18"/>
            <number text="2" pos="14:20"/>
            <op text="=" pos="14:22"/>
            <number text="0" pos="14:24"/>
          </expr>
          <op text=")" pos="14:25"/>
        </expr>
        <thenstmt pos="14:31">
          <assignstmt pos="14:31">
            <dsgn pos="14:31">
              <node text="n" pos="14:32"/>
            </dsgn>
            <expr pos="14:36" pos1="14:48">
              <dsgn pos="14:36">
                <node text="n" pos="14:37"/>
              </dsgn>
              <op text="+" pos="14:39"/>
              <dsgn pos="14:40">
                <node text="Twice" pos="14:45"/>
                <expr pos="14:46" pos1="14:47">
                  <dsgn pos="14:46">
                    <node text="i" pos="14:47"/>
                  </dsgn>
                </expr>
              </dsgn>
            </expr>
          </assignstmt>
        </thenstmt>
        <elsestmt pos="14:54">
          <continue pos="14:54"/>
        </elsestmt>
      </ifstmt>
    </forstmt>
    <casestmt pos="15:3">
      <expr pos="15:8" pos1="15:9">
        <dsgn pos="15:8">
          <node text="n" pos="15:9"/>
        </dsgn>
      </expr>
      <caseselector pos="16:5">
        <set pos="16:5">
          <expr pos="16:5" pos1="16:6">
            <number text="1" pos="16:6"/>
          </expr>
          <expr pos="16:8" pos1="16:9">
            <number text="2" pos="16:9"/>
          </expr>
          <range text="." pos="16:10"/>
          <expr pos="16:11" pos1="16:12">
            <number text="5" pos="16:12"/>
          </expr>
        </set>
        <callstmt pos="16:14">
          <dsgn pos="16:14">
            <node text="Show" pos="16:18"/>
            <expr pos="16:19" pos1="16:23">
              <dsgn pos="16:19">
                <node text="a" pos="16:20"/>
                <node text="[" pos="16:21"/>
                <expr pos="16:21" pos1="16:22">
                  <number text="1" pos="16:22"/>
                </expr>
              </dsgn>
            </expr>
            <expr pos="16:25" pos1="16:26">
              <dsgn pos="16:25">
                <node text="n" pos="16:26"/>
              </dsgn>
            </expr>
          </dsgn>
        </callstmt>
      </caseselector>
      <assignstmt pos="18:5">
        <dsgn pos="18:5">
          <node text="n" pos="18:6"/>
        </dsgn>
        <expr pos="18:10" pos1="18:12">
          <op text="unminus" pos="18:11"/>
          <dsgn pos="18:11">
            <node text="n" pos="18:12"/>
          </dsgn>
        </expr>
      </assignstmt>
    </casestmt>
    <repeatstmt pos="20:3">
      <assignstmt pos="20:10">
        <dsgn pos="20:10">
          <node text="n" pos="20:11"/>
        </dsgn>
        <expr pos="20:15" pos1="20:22">
          <dsgn pos="20:15">
            <node text="n" pos="20:16"/>
          </dsgn>
          <op text="div" pos="20:20"/>
          <number text="2" pos="20:22"/>
        </expr>
      </assignstmt>
      <expr pos="20:29" pos1="20:35">
        <dsgn pos="20:29">
          <node text="n" pos="20:30"/>
        </dsgn>
        <op text="&#60;=" pos="20:33"/>
        <number text="0" pos="20:35"/>
      </expr>
    </repeatstmt>
    <trystmt pos="21:3">
      <assignstmt pos="21:7">
        <dsgn pos="21:7">
          <node text="Memo1" pos="21:12"/>
          <node text="Text" pos="21:17"/>
        </dsgn>
        <expr pos="21:21" pos1="21:33">
          <string text="'a&#13;&#10;b'" pos="21:33"/>
        </expr>
      </assignstmt>
      <finallystmt pos="21:42">
        <exit pos="21:42"/>
      </finallystmt>
    </trystmt>
    <with pos="22:3">
      <dsgn pos="22:8">
        <node text="Memo1" pos="22:13"/>
      </dsgn>
      <dsgn pos="22:15">
        <node text="Font" pos="22:19"/>
      </dsgn>
      <assignstmt pos="22:23">
        <dsgn pos="22:23">
          <node text="Size" pos="22:27"/>
        </dsgn>
        <expr pos="22:31" pos1="22:34">
          <number text="$1F" pos="22:34"/>
        </expr>
      </assignstmt>
    </with>
    <assignstmt pos="23:3">
      <dsgn pos="23:3">
        <node text="x" pos="23:4"/>
      </dsgn>
      <expr pos="23:8" pos1="23:26">
        <dsgn pos="23:25">
          <node text="Get" pos="23:25"/>
          <expr pos="23:25">
            <string text="'Customers.&#34;Name&#34;'" pos="23:25"/>
          </expr>
        </dsgn>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types/>
</program>
