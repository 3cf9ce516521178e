interface TruncatedTextProps {
  text: string;
  /** The element that holds the text: a span, a name in bold, small print, a definition's value, or a path. */
  as?: 'span' | 'strong' | 'small' | 'dd' | 'code';
  className?: string;
}

/**
 * One line of text cut with an ellipsis where its box ends, the whole text
 * shown on hover; for names and other texts of any length in rows and cards.
 */
export function TruncatedText({ text, as: Element = 'span', className }: TruncatedTextProps) {
  return (
    <Element className={className === undefined ? 'truncate' : `truncate ${className}`} title={text}>
      {text}
    </Element>
  );
}
