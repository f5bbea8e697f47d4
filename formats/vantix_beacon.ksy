meta:
  id: vantix_beacon
  title: VANTIX small-satellite telemetry beacon frame
  application: VANTIX Telemetry Decoder
  license: GPL-3.0-or-later
  ks-version: '0.10'
  endian: le
doc: |
  One telemetry beacon frame of the VANTIX small satellite: the bus time, the data page and the
  telemetry channels that the page carries, with their calibrations.

  A frame line, as a received-frames log or pasted text holds it, contains the 14-character
  frame marker, "vantix.sat" and four blanks (whatever comes before it in the line, such as a
  time stamp, is no part of the frame); right after the marker comes the frame's bytes as
  hexadecimal text: two digits per byte, high digit first, upper or lower case, nothing between
  bytes. This description starts after the marker: its input is the bytes that the hexadecimal
  text stands for, each pair of digits turned into one byte. Bytes 0 to 16 are decoded; the
  bytes after them, if any, are kept as they are (after_frame).

  Data pages 0 to 3 each carry 7 or 8 of the 29 channels: channel N (0 to 28, the order of the
  channel columns of `vantix-tlm csv`) travels on page N mod 4. The page byte can hold any value;
  pages 4 to 255 carry no channel. The two status channels, Power Mngmt (channel 20) and Battery
  Charge (channel 28), are bytes 14 and 13 of a page-0 frame; on pages 1 to 3 those two bytes
  form one 16-bit word of another channel. A channel that the frame's page does not carry has no
  value here.

  The doc of each channel's value, a field or an instance, is the channel's label as the window
  shows it, its unit in brackets where it has one, and "(channel N)". A calibrated channel has
  its raw reading in a field ending in "_raw" and its value in an instance: the raw number, as a
  double, times the factor, then plus the offset.

  The lines below name the value of each channel and where it stands, for dashboards that
  collect decoded frames (a channel that the frame's page does not carry is absent there).
  `-test-frames` holds example frames with the values the decoder gives them; the project's
  format check decodes them with this description.

  :field bus_time: bus_time
  :field data_page: data_page
  :field solar_panel_1_current: channels.solar_panel_1_current
  :field solar_panel_1_temp: channels.solar_panel_1_temp
  :field bus_pow_port_stat: channels.bus_pow_port_stat
  :field pl1_temp: channels.pl1_temp
  :field battery_voltage: channels.battery_voltage
  :field power_mngmt: channels.power_mngmt
  :field pl1_health_data: channels.pl1_health_data
  :field battery_charge: channels.battery_charge
  :field solar_panel_2_current: channels.solar_panel_2_current
  :field solar_panel_2_temp: channels.solar_panel_2_temp
  :field startup_counter: channels.startup_counter
  :field pl2_temp: channels.pl2_temp
  :field comm_voltage: channels.comm_voltage
  :field payload_curr: channels.payload_curr
  :field pl1_science_data: channels.pl1_science_data
  :field solar_panel_3_current: channels.solar_panel_3_current
  :field solar_panel_3_temp: channels.solar_panel_3_temp
  :field sc_to_ground_id: channels.sc_to_ground_id
  :field mhx_current: channels.mhx_current
  :field sensors_voltage: channels.sensors_voltage
  :field bus_data_page: channels.bus_data_page
  :field pl2_health_data: channels.pl2_health_data
  :field solar_panel_4_current: channels.solar_panel_4_current
  :field solar_panel_4_temp: channels.solar_panel_4_temp
  :field pl1_current_phase: channels.pl1_current_phase
  :field mhx_voltage: channels.mhx_voltage
  :field bus_voltage: channels.bus_voltage
  :field regfile_wrap_cnt: channels.regfile_wrap_cnt
  :field pl2_science_data: channels.pl2_science_data
doc-ref: https://vantix.example.org/ VANTIX Telemetry Decoder, the beacon frame and its channels
seq:
  - id: bus_time
    type: b24le
    doc: Bus time [s], the spacecraft's 24-bit seconds counter.
  - id: data_page
    type: u1
    doc: Data page, 0 to 255; it decides which channels the rest of the frame carries.
  - id: channels
    type:
      switch-on: data_page
      cases:
        0: page_0
        1: page_1
        2: page_2
        3: page_3
        _: page_without_channels
    size: 13
    doc: The channels of the frame's data page, bytes 4 to 16.
  - id: after_frame
    size-eos: true
    doc: |
      The bytes the frame line holds after byte 16, which the decoder does not read (the
      receivers' logs carry a CRC-16 of bytes 0 to 16 there); often none.
types:
  page_0:
    doc: Data page 0, channels 0, 4, 8, 12, 16, 20, 24 and 28.
    seq:
      - id: solar_panel_1_current_raw
        type: u2
        doc: Raw reading of Solar Panel 1 [mA] (channel 0), before calibration.
      - id: solar_panel_1_temp_raw
        type: u2
        doc: Raw reading of Solar Panel 1 [C] (channel 4), before calibration.
      - id: bus_pow_port_stat
        type: u1
        doc: Bus Pow Port Stat (channel 8)
      - id: pl1_temp_raw
        type: u2
        doc: Raw reading of PL1 Temp [C] (channel 12), before calibration.
      - id: battery_voltage_raw
        type: u2
        doc: Raw reading of Battery Voltage [V] (channel 16), before calibration.
      - id: battery_charge
        type: u1
        enum: battery_charge_state
        doc: Battery Charge (channel 28)
      - id: power_mngmt
        type: u1
        enum: power_mngmt_mode
        doc: Power Mngmt (channel 20)
      - id: pl1_health_data
        type: u2
        doc: PL1 Health Data (channel 24)
    instances:
      solar_panel_1_current:
        value: solar_panel_1_current_raw * 0.9508 - 1.76
        doc: Solar Panel 1 [mA] (channel 0)
      solar_panel_1_temp:
        value: solar_panel_1_temp_raw * 0.0554 - 14.92415718
        doc: Solar Panel 1 [C] (channel 4)
      pl1_temp:
        value: pl1_temp_raw * 0.0555 - 15.0241073
        doc: PL1 Temp [C] (channel 12)
      battery_voltage:
        value: battery_voltage_raw * 0.0117 - 0.03
        doc: Battery Voltage [V] (channel 16)
  page_1:
    doc: Data page 1, channels 1, 5, 9, 13, 17, 21 and 25.
    seq:
      - id: solar_panel_2_current_raw
        type: u2
        doc: Raw reading of Solar Panel 2 [mA] (channel 1), before calibration.
      - id: solar_panel_2_temp_raw
        type: u2
        doc: Raw reading of Solar Panel 2 [C] (channel 5), before calibration.
      - id: startup_counter
        type: u1
        doc: Startup Counter (channel 9)
      - id: pl2_temp_raw
        type: u2
        doc: Raw reading of PL2 Temp [C] (channel 13), before calibration.
      - id: comm_voltage_raw
        type: u2
        doc: Raw reading of COMM Voltage [V] (channel 17), before calibration.
      - id: payload_curr_raw
        type: u2
        doc: Raw reading of Payload Curr [mA] (channel 21), before calibration.
      - id: pl1_science_data
        type: u2
        doc: PL1 Science Data (channel 25)
    instances:
      solar_panel_2_current:
        value: solar_panel_2_current_raw * 0.9412 + 0.16
        doc: Solar Panel 2 [mA] (channel 1)
      solar_panel_2_temp:
        value: solar_panel_2_temp_raw * 0.0553 - 15.27293825
        doc: Solar Panel 2 [C] (channel 5)
      pl2_temp:
        value: pl2_temp_raw * 0.0557 - 15.2895076
        doc: PL2 Temp [C] (channel 13)
      comm_voltage:
        value: comm_voltage_raw * 0.0136 - 0.7
        doc: COMM Voltage [V] (channel 17)
      payload_curr:
        value: payload_curr_raw * 0.0033 + 0.06
        doc: Payload Curr [mA] (channel 21)
  page_2:
    doc: Data page 2, channels 2, 6, 10, 14, 18, 22 and 26.
    seq:
      - id: solar_panel_3_current_raw
        type: u2
        doc: Raw reading of Solar Panel 3 [mA] (channel 2), before calibration.
      - id: solar_panel_3_temp_raw
        type: u2
        doc: Raw reading of Solar Panel 3 [C] (channel 6), before calibration.
      - id: sc_to_ground_id
        type: u1
        doc: SC to Ground ID (channel 10)
      - id: mhx_current_raw
        type: u2
        doc: Raw reading of MHX Current [mA] (channel 14), before calibration.
      - id: sensors_voltage_raw
        type: u2
        doc: Raw reading of Sensors Voltage [V] (channel 18), before calibration.
      - id: bus_data_page
        type: u2
        doc: Bus Data Page (channel 22)
      - id: pl2_health_data
        type: u2
        doc: PL2 Health Data (channel 26)
    instances:
      solar_panel_3_current:
        value: solar_panel_3_current_raw * 0.9538 + 3.35
        doc: Solar Panel 3 [mA] (channel 2)
      solar_panel_3_temp:
        value: solar_panel_3_temp_raw * 0.0555 - 15.16150451
        doc: Solar Panel 3 [C] (channel 6)
      mhx_current:
        value: mhx_current_raw * 4.332 + 2.54
        doc: MHX Current [mA] (channel 14)
      sensors_voltage:
        value: sensors_voltage_raw * 0.0121 - 0.07
        doc: Sensors Voltage [V] (channel 18)
  page_3:
    doc: Data page 3, channels 3, 7, 11, 15, 19, 23 and 27.
    seq:
      - id: solar_panel_4_current_raw
        type: u2
        doc: Raw reading of Solar Panel 4 [mA] (channel 3), before calibration.
      - id: solar_panel_4_temp_raw
        type: u2
        doc: Raw reading of Solar Panel 4 [C] (channel 7), before calibration.
      - id: pl1_current_phase
        type: u1
        doc: PL1 CurrentPhase (channel 11)
      - id: mhx_voltage_raw
        type: u2
        doc: Raw reading of MHX Voltage [V] (channel 15), before calibration.
      - id: bus_voltage_raw
        type: u2
        doc: Raw reading of Bus Voltage [V] (channel 19), before calibration.
      - id: regfile_wrap_cnt
        type: u2
        doc: RegFile Wrap Cnt (channel 23)
      - id: pl2_science_data
        type: u2
        doc: PL2 Science Data (channel 27)
    instances:
      solar_panel_4_current:
        value: solar_panel_4_current_raw * 0.9565 + 3.57
        doc: Solar Panel 4 [mA] (channel 3)
      solar_panel_4_temp:
        value: solar_panel_4_temp_raw * 0.0554 - 14.77917504
        doc: Solar Panel 4 [C] (channel 7)
      mhx_voltage:
        value: mhx_voltage_raw * 0.0136 - 0.7
        doc: MHX Voltage [V] (channel 15)
      bus_voltage:
        value: bus_voltage_raw * 0.0059
        doc: Bus Voltage [V] (channel 19)
  page_without_channels:
    doc: |
      Data pages 4 to 255 carry no channel: the frame holds only the bus time and the page.
enums:
  power_mngmt_mode:
    0:
      id: disabled
      doc: DISABLED
    1:
      id: duty_cycle
      doc: DUTY CYCLE
    2:
      id: rel_time_mode
      doc: REL TIME MODE
    3:
      id: abs_time_mode
      doc: ABS TIME MODE
  battery_charge_state:
    0:
      id: charging
      doc: CHARGING
    1:
      id: full
      doc: FULL
    2:
      id: discharging_above_7_5_v
      doc: DISCHARGING >7.5V
    3:
      id: discharging_7_7_to_7_3_v
      doc: DISCHARGING 7.7-7.3V
    4:
      id: discharging_below_7_3_v
      doc: DISCHARGING <7.3V
-test-frames:
  - hex: 87D61200640058023F4402BC0202023412
    expected:
      bus_time: 1234567
      data_page: 0
      solar_panel_1_current: 93.32
      solar_panel_1_temp: 18.31584282
      bus_pow_port_stat: 63
      pl1_temp: 17.1658927
      battery_voltage: 8.16
      power_mngmt: 2
      pl1_health_data: 4660
      battery_charge: 2
  - hex: 87D61201640058023F4402BC0202023412
    expected:
      data_page: 1
      solar_panel_2_current: 94.28
      solar_panel_2_temp: 17.90706175
      startup_counter: 63
      pl2_temp: 17.0164924
      comm_voltage: 8.82
      payload_curr: 1.7562
      pl1_science_data: 4660
  - hex: 87D61202640058023F4402BC0202023412
    expected:
      data_page: 2
      solar_panel_3_current: 98.73
      solar_panel_3_temp: 18.13849549
      sc_to_ground_id: 63
      mhx_current: 2515.1
      sensors_voltage: 8.4
      bus_data_page: 514
      pl2_health_data: 4660
  - hex: 87D61203640058023F4402BC02020234125A41
    expected:
      data_page: 3
      solar_panel_4_current: 99.22
      solar_panel_4_temp: 18.46082496
      pl1_current_phase: 63
      mhx_voltage: 7.188
      bus_voltage: 4.13
      regfile_wrap_cnt: 514
      pl2_science_data: 4660
  - hex: FFFFFF07640058023F4402BC0202023412
    expected:
      bus_time: 16777215
      data_page: 7
